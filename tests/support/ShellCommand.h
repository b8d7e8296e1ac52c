#pragma once

#include <string>

namespace tdl::test {

// The text as one word of a shell command line, whatever characters it holds.
std::string ShellQuoted(const std::string& text);

// What a shell command line gave: its exit code (1000 + the wait status when it did not
// exit) and what it wrote to the standard output.
struct ShellRun {
    int exitCode = 0;
    std::string output;
};
ShellRun RunShellCommand(const std::string& command);

}  // namespace tdl::test
