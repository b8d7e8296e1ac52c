/*
 * Runs the player for the tests, either through a shell command line whose output is returned or
 * as a child process that goes on by itself with its output discarded. Both ways hand it the same
 * sanitizer options. The run under load reuses the plain one with a shell as the program.
 */
#include "support/PlayerRun.h"

#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace tdl::test {

namespace {

// The sanitizer options the player runs with: the caller's, without the leak check (Mesa
// unloads its driver at exit, which the check would count as a leak of the player's).
std::string PlayerAsanOptions() {
    const char* asan = std::getenv("ASAN_OPTIONS");
    // Put last because a later sanitizer option overrides an earlier one.
    return std::string(asan ? asan : "") + ":detect_leaks=0";
}

// The shell command line that runs `program` with the arguments and environment entries.
std::string PlayerCommand(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                          const std::string& program) {
    std::string command = "ASAN_OPTIONS=" + ShellQuoted(PlayerAsanOptions());
    for (const std::string& entry : environment) {
        // Splits at the first "=", so "A=b=c" sets A to "b=c". The name stays unquoted, or the
        // shell would not see an assignment.
        const std::size_t equals = entry.find('=');
        command += " " + entry.substr(0, equals) + "=" + ShellQuoted(entry.substr(equals + 1));
    }
    command += " " + ShellQuoted(program);
    for (const std::string& argument : arguments) command += " " + ShellQuoted(argument);
    return command;
}

}  // namespace

PlayerRun RunPlayer(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                    const std::string& program) {
    return RunShellCommand(PlayerCommand(arguments, environment, program) + " 2>&1");
}

PlayerRun RunPlayerUnderLoad(const std::vector<std::string>& arguments, const std::vector<std::string>& environment) {
    // Pins a busy loop and the player to the same processor. The status is saved before `kill`,
    // which would replace `$?`; the word "sh" below becomes `$0`, so that "$@" starts with the
    // player's path.
    const std::string shared =
        "taskset -c 0 sh -c 'while :; do :; done' & load=$!; taskset -c 0 \"$@\"; status=$?; "
        "kill $load; exit $status";
    std::vector<std::string> words{"-c", shared, "sh", TDL_PLAYER_PATH};
    words.insert(words.end(), arguments.begin(), arguments.end());
    return RunPlayer(words, environment, "sh");
}

PlayerRun RunPlayerForErrors(const std::vector<std::string>& arguments, const std::vector<std::string>& environment) {
    // The order matters: errors go to the captured output first, and only then is normal output
    // dropped. The other way round both would be lost.
    return RunShellCommand(PlayerCommand(arguments, environment, TDL_PLAYER_PATH) + " 2>&1 >/dev/null");
}

int StartPlayer(const std::vector<std::string>& arguments) {
    std::vector<std::string> words{TDL_PLAYER_PATH};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // The pointers lead into `words`, which must not change from here on.
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    std::string asan = "ASAN_OPTIONS=" + PlayerAsanOptions();
    std::vector<char*> envp;
    for (char** entry = ::environ; *entry; ++entry) {
        // Leaves out the inherited entry, so that the one added below is the only one.
        if (std::strncmp(*entry, "ASAN_OPTIONS=", 13) != 0) envp.push_back(*entry);
    }
    envp.push_back(asan.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0) return -1;
    pid_t pid = -1;
    const bool ready = posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0) == 0 &&
                       posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0) == 0;
    // The path is used as it stands, without a search in PATH. The result is the child's process
    // id, or -1 when it could not be started.
    if (!ready || posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

}  // namespace tdl::test
