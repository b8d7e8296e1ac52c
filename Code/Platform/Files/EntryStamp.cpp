/*
 * Turns one stat or lstat call into a stamp of plain integers, so that later stamps compare field
 * by field.
 */
#include "Platform/Files/EntryStamp.h"

#include <sys/stat.h>

namespace tdl::platform {

namespace {

constexpr std::int64_t kNsPerSecond = 1'000'000'000;

std::int64_t Ns(const timespec& time) {
    // The seconds are widened before they are multiplied: 2 s and 5 ns give 2000000005.
    return static_cast<std::int64_t>(time.tv_sec) * kNsPerSecond + static_cast<std::int64_t>(time.tv_nsec);
}

}  // namespace

bool EntryStamp::SameNode(const EntryStamp& other) const {
    // An inode number is unique only within its device, so both are compared. S_IFMT drops the
    // permission bits: a chmod from 0644 to 0600 keeps the node the same.
    return device == other.device && inode == other.inode && (mode & S_IFMT) == (other.mode & S_IFMT);
}

bool EntryStamp::IsFolder() const { return S_ISDIR(mode); }

std::optional<EntryStamp> StampOf(const std::string& path, bool followLink) {
    struct stat info {};
    if ((followLink ? ::stat(path.c_str(), &info) : ::lstat(path.c_str(), &info)) != 0) return std::nullopt;
    EntryStamp stamp;
    stamp.device = static_cast<std::uint64_t>(info.st_dev);
    stamp.inode = static_cast<std::uint64_t>(info.st_ino);
    stamp.mode = static_cast<std::uint32_t>(info.st_mode);
    stamp.size = static_cast<std::uint64_t>(info.st_size);
    stamp.modifiedNs = Ns(info.st_mtim);
    stamp.changedNs = Ns(info.st_ctim);
    return stamp;
}

}  // namespace tdl::platform
