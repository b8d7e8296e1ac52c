#include "Platform/Files/FileSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <stdexcept>
#include <string_view>

#include "Platform/Debug/OutputChannel.h"
#include "Platform/Memory/AllocationFailures.h"

namespace tdl::platform {

namespace {

// A file that exists but cannot be held in memory reads as nothing, like a missing one:
// the error output says which it was.
void ReportTooLarge(std::string_view path, std::uint64_t size) {
    WriteOutputLine(OutputChannel::Error,
                    "file too large to hold in memory: " + std::string(path) + " (" + std::to_string(size) + " bytes)");
}

// The bytes of the open file, which had `size` when asked. Read straight into a result of
// that size, without a byte to spare: a caller keeping the bytes keeps them as they are, not
// a trimmed copy. Whatever a file that grew meanwhile has past that size is read into a small
// buffer and appended, so that it still comes whole, up to `mostBytes`: nothing for a file
// that grew past them (reported) or that cannot be read.
std::optional<std::string> ReadOpenFile(std::string_view path, int fd, std::uint64_t size, std::uint64_t mostBytes) {
    std::string bytes(static_cast<std::size_t>(size), '\0');
    std::size_t filled = 0;
    char beyond[4096];
    for (;;) {
        const bool inside = filled < bytes.size();
        const ssize_t got = inside ? ::read(fd, bytes.data() + filled, bytes.size() - filled)
                                   : ::read(fd, beyond, sizeof beyond);
        if (got == 0) {
            bytes.resize(filled);
            return bytes;
        }
        if (got < 0) {
            if (errno == EINTR) continue;
            return std::nullopt;
        }
        if (!inside) {
            if (filled + static_cast<std::uint64_t>(got) > mostBytes) {
                ReportTooLarge(path, filled + static_cast<std::uint64_t>(got));
                return std::nullopt;
            }
            bytes.append(beyond, static_cast<std::size_t>(got));
        }
        filled += static_cast<std::size_t>(got);
    }
}

}  // namespace

bool PathExists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

bool IsFolder(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool IsRegularFile(const std::string& path) { return KindOf(path) == PathKind::file; }

PathKind KindOf(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return errno == ELOOP ? PathKind::link_loop : PathKind::missing;
    if (S_ISREG(info.st_mode)) return PathKind::file;
    if (S_ISDIR(info.st_mode)) return PathKind::folder;
    if (S_ISFIFO(info.st_mode)) return PathKind::pipe;
    if (S_ISSOCK(info.st_mode)) return PathKind::socket;
    return PathKind::device;
}

bool IsFolderNotLink(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::optional<std::string> ReadWholeFile(const std::string& path, std::uint64_t mostBytes) {
    // Opening a named pipe waits for a writer, which may never come: the file is opened
    // without waiting, and what it is decides before anything is read. A regular file reads
    // the same either way.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return std::nullopt;
    std::optional<std::string> result;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        const auto size = static_cast<std::uint64_t>(info.st_size);
        if (size > mostBytes) {
            ReportTooLarge(path, size);
        } else {
            try {
                result = ReadOpenFile(path, fd, size, mostBytes);
            } catch (const std::bad_alloc&) {
                NoteAllocationFailed();
                ReportTooLarge(path, size);
            } catch (const std::length_error&) {
                ReportTooLarge(path, size);
            }
        }
    }
    ::close(fd);
    return result;
}

std::optional<std::uint64_t> RegularFileBytes(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    return static_cast<std::uint64_t>(info.st_size);
}

std::optional<std::string> RealPath(const std::string& path) {
    const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr), &std::free);
    if (!resolved) return std::nullopt;
    return std::string(resolved.get());
}

std::string WithSlash(std::string folder) {
    if (!folder.ends_with('/')) folder += '/';
    return folder;
}

bool RemovePath(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return false;
    if (S_ISDIR(info.st_mode)) return ::rmdir(path.c_str()) == 0;
    return ::unlink(path.c_str()) == 0;
}

bool MovePath(const std::string& from, const std::string& to) { return std::rename(from.c_str(), to.c_str()) == 0; }

bool FlushToDisk(const std::string& path) {
    const int fd = ::open(path.empty() ? "." : path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool flushed = ::fsync(fd) == 0;
    ::close(fd);
    return flushed;
}

bool CreateFolders(const std::string& path) {
    if (path.empty()) return false;
    if (IsFolder(path)) return true;
    // Each prefix that ends just before a '/' is a parent; the whole path comes last.
    for (std::size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
        const std::string prefix = path.substr(0, end);
        if (!prefix.empty() && ::mkdir(prefix.c_str(), 0777) != 0 && errno != EEXIST) return false;
        if (end == std::string::npos) break;
    }
    return IsFolder(path);
}

std::optional<std::vector<std::string>> ListFolder(const std::string& path) {
    DIR* folder = ::opendir(path.empty() ? "." : path.c_str());
    if (!folder) return std::nullopt;
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(folder)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(folder);
    return names;
}

}  // namespace tdl::platform
