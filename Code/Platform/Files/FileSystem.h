#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Plain file-system operations on UTF-8 paths. None of them throws: a failure is the
// answer (false or nothing), never an exception.
namespace tdl::platform {

// True when anything exists at the path (a link counts by what it points to).
bool PathExists(const std::string& path);

bool IsFolder(const std::string& path);
// A regular file (a link counts by what it points to): not a folder, device, pipe or socket.
bool IsRegularFile(const std::string& path);
// What stands at a path (a link counts by what it points to; one that leads back to itself,
// or a path through such a link, is link_loop).
enum class PathKind { missing, file, folder, pipe, device, socket, link_loop };
PathKind KindOf(const std::string& path);
// A folder itself: false for a link, also one that points to a folder.
bool IsFolderNotLink(const std::string& path);

// The most bytes a file read whole may have: every file the engine reads is held whole, and
// one of many gigabytes (a sparse one costs nothing on the disk) would take the memory and
// minutes before anything could refuse it.
inline constexpr std::uint64_t kMostWholeFileBytes = std::uint64_t{1} << 31;

// The whole file; nothing when it is missing, no regular file (a folder, a pipe, a device:
// read without waiting for a writer), unreadable or too large to hold (which the error output
// reports, and AllocationFailures counts). A file of more than `mostBytes` is too large: its
// size is known before anything is read, so it takes neither the memory nor the time of its
// bytes.
std::optional<std::string> ReadWholeFile(const std::string& path, std::uint64_t mostBytes = kMostWholeFileBytes);

// The size in bytes of the regular file at the path (a link counts by what it points to);
// nothing for anything else.
std::optional<std::uint64_t> RegularFileBytes(const std::string& path);

// The absolute path of what exists at `path`, every link followed; nothing when it does not exist.
std::optional<std::string> RealPath(const std::string& path);
// The folder with a '/' at its end, for paths below it to start with.
std::string WithSlash(std::string folder);

// Removes a file or an empty folder.
bool RemovePath(const std::string& path);

// Gives the file at `from` the path `to`, replacing a file there; false when it cannot.
bool MovePath(const std::string& from, const std::string& to);

// Creates the folder and any missing parents; true when the folder exists afterwards.
bool CreateFolders(const std::string& path);

// Forces what was written to the file or folder at the path onto the disk; false when it
// cannot be opened or the disk refuses.
bool FlushToDisk(const std::string& path);

// The names in a folder, without "." and ".."; nothing when it cannot be listed.
std::optional<std::vector<std::string>> ListFolder(const std::string& path);

}  // namespace tdl::platform
