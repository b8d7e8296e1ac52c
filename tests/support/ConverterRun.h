#pragma once

#include <string>
#include <vector>

#include "support/TempProject.h"

namespace tdl::test {

// What one run of the real converter program gave.
struct ConverterRun {
    int exitCode = 0;    // -1 shows as 255
    std::string output;  // the standard output
    std::string errors;  // the standard error
};

// Runs tdl-convert from `folder` of the project ("tools/", one level below it, unless said
// otherwise), with `input` on its standard input (the end of the input ends the wait for a
// key).
ConverterRun RunConverter(const TempProject& project, const std::string& input = "",
                          const std::string& folder = "tools/");

// The lines of the standard output, which holds the converter's progress alone (each
// folder's "converting directory: ", its "complete", "failed" or "skipped", and failed folder
// moves): a build step reads it, so any other line there is a fault the caller sees.
std::vector<std::string> ProgressLines(const std::string& output);

// The settings and the command file of the fixture projects: "jap" names for a few
// commands, with aliases.
void WriteSettingsAndCommandFile(const TempProject& project);

// Every file below `folder` of the project with its bytes, by path relative to `folder`.
std::vector<std::pair<std::string, std::string>> FilesBelow(const TempProject& project, const std::string& folder);

}  // namespace tdl::test
