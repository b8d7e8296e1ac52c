#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

#include "Platform/Files/EntryStamp.h"

namespace tdl {

// What a conversion found in its source folder, entry by entry, and what it read of each
// file. Another program (an editor saving a script, a checkout) may write to the folder while
// the converter runs; the swap would then put what was read in the place of what was written
// since, and keep the newest text only in the source kept aside, which the next run deletes.
// The record tells which entries are no longer as they were found and read.
class SourceFolderRecord {
public:
    explicit SourceFolderRecord(std::filesystem::path folder) : _folder(std::move(folder)) {}

    // The file system's clock at the start of the conversion: the change time of something
    // made then, before any entry is looked at. A file last changed at or after it may be
    // written again within the same tick of that clock, which its stamp would not show: its
    // content tells. Until it is set every file is judged by its content.
    void SetStart(std::int64_t changedNs) { _startNs = changedNs; }

    // How the conversion takes an entry: a folder it recreates, a file it reads (a link to a
    // file included) or an entry it keeps as it is (a pipe, a device, a link to anything else).
    enum class Kind : std::uint8_t { folder, file, kept };

    // Notes the entry at `path` (below the folder) as the walk finds it, before anything of it
    // is read; a file's number is the one its read is noted under.
    std::size_t Note(const std::filesystem::path& path, Kind kind);
    // What was read of the file noted as `file`. Workers note their own files at the same time;
    // every Note comes before.
    void NoteRead(std::size_t file, std::string_view bytes);

    enum class Change : std::uint8_t { changed, created, removed };
    struct Difference {
        std::filesystem::path path;
        Change change;
    };
    // Walks the folder again: each entry that is not as it was noted and read, in the order of
    // the paths. A folder that cannot be walked counts as changed.
    std::vector<Difference> Differences() const;

private:
    struct Entry {
        std::filesystem::path path;
        Kind kind = Kind::kept;
        std::optional<platform::EntryStamp> itself;    // a link itself
        std::optional<platform::EntryStamp> followed;  // what a link points to; the entry itself otherwise
        std::optional<std::filesystem::path> linkText;
        // What was read of a file.
        std::size_t readBytes = 0;
        std::size_t readHash = 0;
    };

    bool IsAsNoted(const Entry& entry) const;
    bool HoldsWhatWasRead(const Entry& entry) const;

    const std::filesystem::path _folder;
    std::int64_t _startNs = std::numeric_limits<std::int64_t>::min();
    std::vector<Entry> _entries;
    std::map<std::filesystem::path, std::size_t> _byRelativePath;
};

}  // namespace tdl
