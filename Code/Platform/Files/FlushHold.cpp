#include "Platform/Files/FlushHold.h"

#include <mutex>
#include <new>
#include <set>
#include <utility>

#include "Platform/Debug/OutputChannel.h"
#include "Platform/Files/FileSystem.h"
#include "Platform/Memory/ProcessState.h"

namespace tdl::platform {

namespace {

struct Held {
    std::mutex mutex;
    int holds = 0;
    std::set<std::string> files;
};

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

FlushHold::FlushHold() {
    Held& held = ProcessState::Get<Held>();
    std::lock_guard lock(held.mutex);
    ++held.holds;
}

FlushHold::~FlushHold() {
    Held& held = ProcessState::Get<Held>();
    std::set<std::string> files;
    {
        std::lock_guard lock(held.mutex);
        // A reset of the process state in between leaves no hold to end.
        if (held.holds > 0) --held.holds;
        if (held.holds > 0) return;
        files = std::exchange(held.files, {});
    }
    std::set<std::string> folders;
    for (const std::string& file : files) {
        // A file removed since it was written has nothing left to flush.
        if (!PathExists(file)) continue;
        if (!FlushToDisk(file)) {
            WriteOutputLine(OutputChannel::Error, "the disk refused to take the file written at: " + file);
        }
        folders.insert(FolderOf(file));
    }
    for (const std::string& folder : folders) FlushToDisk(folder);
}

bool FlushHold::Active() {
    Held& held = ProcessState::Get<Held>();
    std::lock_guard lock(held.mutex);
    return held.holds > 0;
}

bool FlushHold::Take(const std::string& path) {
    Held& held = ProcessState::Get<Held>();
    std::lock_guard lock(held.mutex);
    if (held.holds == 0) return false;
    // Asked once the file is in place: a write that has replaced the file must not fail now.
    try {
        held.files.insert(path);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

bool FlushHold::Holds(const std::string& path) {
    Held& held = ProcessState::Get<Held>();
    std::lock_guard lock(held.mutex);
    return held.holds > 0 && held.files.contains(path);
}

std::size_t FlushHold::Waiting() {
    Held& held = ProcessState::Get<Held>();
    std::lock_guard lock(held.mutex);
    return held.files.size();
}

}  // namespace tdl::platform
