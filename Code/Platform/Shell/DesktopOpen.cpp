/*
 * Starts the desktop's opener as a child process without waiting for it and records its process id
 * and target in process-wide state. A later reaping call polls the recorded children, drops those
 * that have ended and returns the targets of the failed ones. Both functions hold the same mutex
 * while they use the map.
 */
#include "Platform/Shell/DesktopOpen.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <mutex>
#include <unordered_map>

#include "Platform/Memory/ProcessState.h"

extern char** environ;

namespace tdl::platform {

namespace {

constexpr const char* kOpener = "xdg-open";

// The openers still running: process id to target.
struct RunningOpens {
    std::mutex mutex;
    std::unordered_map<pid_t, std::string> targets;
};

// posix_spawn's file actions, released whichever way the spawn goes.
class SpawnActions {
public:
    // The result is kept because only an initialised object may be destroyed or added to.
    SpawnActions() { _ready = posix_spawn_file_actions_init(&_actions) == 0; }
    ~SpawnActions() {
        if (_ready) posix_spawn_file_actions_destroy(&_actions);
    }
    SpawnActions(const SpawnActions&) = delete;
    SpawnActions& operator=(const SpawnActions&) = delete;

    bool InputFromNull() {
        return _ready && posix_spawn_file_actions_addopen(&_actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0) == 0;
    }
    const posix_spawn_file_actions_t* Get() const { return &_actions; }

private:
    posix_spawn_file_actions_t _actions{};
    bool _ready = false;
};

}  // namespace

bool OpenWithDesktop(const std::string& target) {
    SpawnActions actions;
    if (!actions.InputFromNull()) return false;
    std::string program = kOpener;
    std::string argument = target;
    // argv takes non-const pointers, hence the local copies of both strings. They need to last
    // only until the spawn call returns.
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, kOpener, actions.Get(), nullptr, argv, environ) != 0) return false;
    RunningOpens& running = ProcessState::Get<RunningOpens>();
    std::lock_guard lock(running.mutex);
    running.targets.emplace(pid, target);
    return true;
}

std::vector<std::string> ReapDesktopOpens() {
    RunningOpens& running = ProcessState::Get<RunningOpens>();
    std::lock_guard lock(running.mutex);
    std::vector<std::string> failed;
    for (auto it = running.targets.begin(); it != running.targets.end();) {
        int status = 0;
        // WNOHANG gives 0 while the child still runs and its id once it has ended. An end by a
        // signal counts as a failure, as does a non-zero exit code.
        const pid_t ended = waitpid(it->first, &status, WNOHANG);
        if (ended == 0) {
            ++it;
            continue;
        }
        // Gone without a status (reaped elsewhere) counts as ended well: nothing says otherwise.
        if (ended == it->first && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) failed.push_back(it->second);
        it = running.targets.erase(it);
    }
    return failed;
}

}  // namespace tdl::platform
