/*
 * Runs a command line through the shell and collects its standard output and exit code.
 */
#include "support/ShellCommand.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>

namespace tdl::test {

std::string ShellQuoted(const std::string& text) {
    std::string quoted = "'";
    // Closes the quotes, adds an escaped quote and opens them again: it's becomes 'it'\''s'.
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

ShellRun RunShellCommand(const std::string& command) {
    ShellRun run;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) {
        ADD_FAILURE() << "cannot start: " << command;
        return run;
    }
    char buffer[4096];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) run.output.append(buffer, got);
    const int status = ::pclose(pipe);
    // A shell killed by signal 9 has wait status 9 and gives 1009.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + status;
    return run;
}

}  // namespace tdl::test
