#include "support/PlayerRun.h"

#include <cstdlib>

namespace tdl::test {

PlayerRun RunPlayer(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                    const std::string& program) {
    const char* asan = std::getenv("ASAN_OPTIONS");
    std::string command = "ASAN_OPTIONS=" + ShellQuoted(std::string(asan ? asan : "") + ":detect_leaks=0");
    for (const std::string& entry : environment) {
        const std::size_t equals = entry.find('=');
        command += " " + entry.substr(0, equals) + "=" + ShellQuoted(entry.substr(equals + 1));
    }
    command += " " + ShellQuoted(program);
    for (const std::string& argument : arguments) command += " " + ShellQuoted(argument);
    command += " 2>&1";
    return RunShellCommand(command);
}

}  // namespace tdl::test
