#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tdl::platform {

// What the file system says of an entry, enough to tell later whether anything wrote to it,
// replaced it or put another in its place. Its change time moves with every write, rename
// into place or change of its attributes, and no program can set it back, as a tool that
// keeps modification times (a copy, an unpacked archive) sets those.
struct EntryStamp {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint32_t mode = 0;  // the kind and permission bits
    std::uint64_t size = 0;
    std::int64_t modifiedNs = 0;
    std::int64_t changedNs = 0;

    bool operator==(const EntryStamp&) const = default;
    // Whether the stamps are of one node of the same kind, whatever became of its content.
    bool SameNode(const EntryStamp& other) const;
    bool IsFolder() const;
};

// The stamp of what stands at the path: a link itself, or with `followLink` what it points
// to. Nothing when there is nothing (or the link points to nothing).
std::optional<EntryStamp> StampOf(const std::string& path, bool followLink);

}  // namespace tdl::platform
