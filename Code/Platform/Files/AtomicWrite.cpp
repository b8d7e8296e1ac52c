#include "Platform/Files/AtomicWrite.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <optional>
#include <string_view>

#include "Platform/Files/FileSystem.h"
#include "Platform/Files/FlushHold.h"

namespace tdl::platform {

namespace {

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// A name no other writer uses at the same moment: process, a per-process counter and the
// clock, so that two threads or two processes never share a temporary file.
std::string TemporaryName(const std::string& folder, const std::string& name) {
    static std::atomic<unsigned long long> counter{0};
    const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
    return folder + "." + name + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" +
           std::to_string(ticks & 0xffffff);
}

// The process that wrote a temporary file of TemporaryName's form: "." + name + ".tmp" +
// process + "-" + counter + "-" + ticks. Nothing for any other name.
std::optional<pid_t> WriterOfTemporary(std::string_view name) {
    const std::size_t mark = name.rfind(".tmp");
    if (!name.starts_with('.') || mark == std::string_view::npos || mark == 0) return std::nullopt;
    const char* const end = name.data() + name.size();
    const char* at = name.data() + mark + 4;
    pid_t writer = 0;
    for (int number = 0; number < 3; ++number) {
        if (number > 0) {
            if (at == end || *at != '-') return std::nullopt;
            ++at;
        }
        unsigned long long value = 0;
        const auto [next, error] = std::from_chars(at, end, value);
        if (error != std::errc() || next == at) return std::nullopt;
        if (number == 0) {
            if (value == 0 || value > static_cast<unsigned long long>(INT32_MAX)) return std::nullopt;
            writer = static_cast<pid_t>(value);
        }
        at = next;
    }
    if (at != end) return std::nullopt;
    return writer;
}

// A writer killed between creating its temporary file and renaming it leaves the file
// behind. Such files of processes that are gone go when the folder is next written to;
// a live writer's, ours included, stay.
void RemoveStaleTemporaries(const std::string& folder) {
    const auto names = ListFolder(folder);
    if (!names) return;
    for (const std::string& name : *names) {
        const std::optional<pid_t> writer = WriterOfTemporary(name);
        if (!writer || *writer == ::getpid()) continue;
        if (::kill(*writer, 0) == 0 || errno != ESRCH) continue;
        const std::string path = folder + name;
        struct stat info {};
        if (::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) ::unlink(path.c_str());
    }
}

}  // namespace

bool WriteFileAtomic(const std::string& path, std::string_view bytes, Flush flush, int* error) {
    // The error of the step that failed, kept before the clean-up after it sets another.
    const auto failed = [error](int number) {
        if (error) *error = number;
        return false;
    };
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name.empty() || name == "." || name == "..") return failed(EISDIR);
    // The look through the folder costs far less than the flushes of such a write. Writes
    // flushed later come in numbers, into trees their caller has just built.
    if (flush == Flush::now) RemoveStaleTemporaries(folder);
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
        temporary = TemporaryName(folder, name);
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) return failed(errno);
    }
    if (fd < 0) return failed(EEXIST);

    struct stat existing {};
    bool ok = true;
    const bool replaces = ::stat(path.c_str(), &existing) == 0;
    if (replaces && S_ISREG(existing.st_mode)) ok = ::fchmod(fd, existing.st_mode & 07777) == 0;
    // A flush hold flushes the file once when it ends, whatever the number of writes. It
    // takes only files it has nothing to lose of: new ones, or ones written under it. A file
    // that held the player's data before is flushed before it is replaced, so that a power
    // cut leaves either of its contents, never an empty file.
    const bool held = flush == Flush::now && FlushHold::Active() && (!replaces || FlushHold::Holds(path));
    ok = ok && WriteAll(fd, bytes) && (flush == Flush::later || held || ::fsync(fd) == 0);
    int stepError = ok ? 0 : errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        stepError = errno;
    }
    if (ok && ::rename(temporary.c_str(), path.c_str()) != 0) {
        ok = false;
        stepError = errno;
    }
    if (!ok) {
        ::unlink(temporary.c_str());
        return failed(stepError);
    }
    if (flush == Flush::later || (held && FlushHold::Take(path))) return true;
    // A hold that ended during the write has flushed what it held, but not this file.
    if (held && !FlushToDisk(path)) return failed(errno);
    FlushToDisk(folder);
    return true;
}

bool SyncFileSystem(const std::string& path) {
    const int fd = ::open(path.empty() ? "." : path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool synced = ::syncfs(fd) == 0;
    ::close(fd);
    return synced;
}

}  // namespace tdl::platform
