/*
 * Runs the converter through the shell inside a temporary project and returns its exit code,
 * output and error text. Separate helpers write a settings file with its command list, split
 * output into lines and read back the files under a folder.
 */
#include "support/ConverterRun.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>

#include "support/ShellCommand.h"

namespace tdl::test {

ConverterRun RunConverter(const TempProject& project, const std::string& input, const std::string& folder) {
    // File names are appended directly, so `folder` must end with a slash.
    project.MakeFolder(folder);
    project.Write(folder + "input.txt", input);
    // The cd makes the redirected file names relative to the folder; if it fails, && keeps the
    // converter from starting.
    const std::string command =
        "cd " + ShellQuoted(project.Path(folder)) + " && " + ShellQuoted(TDL_CONVERT_PATH) + " <input.txt 2>errors.txt";
    const ShellRun shell = RunShellCommand(command);
    ConverterRun run{shell.exitCode, shell.output, project.Read(folder + "errors.txt")};
    // Both files go only after the errors are read, so a later FilesBelow does not list them.
    project.Remove(folder + "input.txt");
    project.Remove(folder + "errors.txt");
    return run;
}

std::vector<std::string> ProgressLines(const std::string& output) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < output.size()) {
        std::size_t end = output.find('\n', start);
        // A last line without a newline still counts: "a\nb" and "a\nb\n" both give two lines,
        // while an empty line in between is kept.
        if (end == std::string::npos) end = output.size();
        lines.push_back(output.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

void WriteSettingsAndCommandFile(const TempProject& project) {
    project.Write("Config/settings.xml",
                  "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                  "<Vantrelle><Settings lang=\"jap\" CommandFile=\"commands.xml\"/></Vantrelle>\n");
    project.Write("Config/commands.xml", R"(<?xml version="1.0" encoding="utf-8"?>
<ScriptStrings>
  <Keywords>
    <Types><Type name="all"/><Type name="backlog"/><Type name="camera"/></Types>
  </Keywords>
  <Commands>
    <Command cmd="bg"><Name lang="jap" name="背景"/><Name lang="eng" name="background"/></Command>
    <Command cmd="cg"><Name lang="jap" name="立絵"/><Name lang="romaji" name="tachie"/></Command>
    <Command cmd="move"><Name lang="jap" name="移動"/><Name lang="romaji" name="idou"/><Name lang="kana" name="移動する"/></Command>
    <Command cmd="wait"><Name lang="jap" name="待機"/></Command>
    <Command cmd="fadeout"><Name lang="jap" name="消去"/></Command>
  </Commands>
</ScriptStrings>
)");
}

std::vector<std::pair<std::string, std::string>> FilesBelow(const TempProject& project, const std::string& folder) {
    std::vector<std::pair<std::string, std::string>> files;
    for (const std::string& entry : project.List()) {
        // Entries ending in a slash are skipped, and the prefix is cut off: with "out/",
        // "out/a.txt" becomes "a.txt".
        if (!entry.starts_with(folder) || entry.ends_with("/")) continue;
        files.emplace_back(entry.substr(folder.size()), project.Read(entry));
    }
    return files;
}

}  // namespace tdl::test
