#include "88.Managers/CommandMgr/SourceFolderRecord.h"

#include <algorithm>
#include <functional>
#include <string>
#include <system_error>

#include "Platform/Files/FileSystem.h"

namespace tdl {

namespace fs = std::filesystem;

namespace {

std::size_t HashOf(std::string_view bytes) { return std::hash<std::string_view>()(bytes); }

std::optional<fs::path> LinkText(const fs::path& path) {
    std::error_code error;
    fs::path text = fs::read_symlink(path, error);
    if (error) return std::nullopt;
    return text;
}

}  // namespace

std::size_t SourceFolderRecord::Note(const fs::path& path, Kind kind) {
    Entry entry;
    entry.path = path;
    entry.kind = kind;
    entry.itself = platform::StampOf(path.string(), false);
    entry.linkText = LinkText(path);
    entry.followed = entry.linkText ? platform::StampOf(path.string(), true) : entry.itself;
    _byRelativePath.emplace(path.lexically_relative(_folder), _entries.size());
    _entries.push_back(std::move(entry));
    return _entries.size() - 1;
}

void SourceFolderRecord::NoteRead(std::size_t file, std::string_view bytes) {
    Entry& entry = _entries[file];
    entry.readBytes = bytes.size();
    entry.readHash = HashOf(bytes);
}

// What the conversion took of the entry is what stands there now. A folder's entries are
// looked at one by one, so only its kind counts; an entry kept as it is must be the same
// node (a link with the same text); a file must hold what was read, whichever node holds it
// (an editor saves by writing a new file over the old one).
bool SourceFolderRecord::IsAsNoted(const Entry& entry) const {
    const std::optional<platform::EntryStamp> itself = platform::StampOf(entry.path.string(), false);
    if (!itself || !entry.itself) return false;
    switch (entry.kind) {
        case Kind::folder: return itself->IsFolder();
        case Kind::kept: return itself->SameNode(*entry.itself) && LinkText(entry.path) == entry.linkText;
        case Kind::file: return HoldsWhatWasRead(entry);
    }
    return false;
}

bool SourceFolderRecord::HoldsWhatWasRead(const Entry& entry) const {
    const std::optional<platform::EntryStamp> followed = platform::StampOf(entry.path.string(), true);
    if (!followed || !entry.followed) return false;
    // Nothing has touched a file whose stamp is as it was, unless it was last changed in the
    // tick the conversion started in, when another write could leave the same stamp.
    if (*followed == *entry.followed && entry.followed->changedNs < _startNs) return true;
    const std::optional<std::string> bytes = platform::ReadWholeFile(entry.path.string());
    return bytes && bytes->size() == entry.readBytes && HashOf(*bytes) == entry.readHash;
}

std::vector<SourceFolderRecord::Difference> SourceFolderRecord::Differences() const {
    std::vector<Difference> differences;
    std::vector<bool> found(_entries.size(), false);
    std::error_code error;
    fs::recursive_directory_iterator walk(_folder, error);
    for (; !error && walk != fs::recursive_directory_iterator(); walk.increment(error)) {
        const fs::path& path = walk->path();
        const auto noted = _byRelativePath.find(path.lexically_relative(_folder));
        if (noted == _byRelativePath.end()) {
            // What a new folder holds is new too: the folder names it all.
            walk.disable_recursion_pending();
            differences.push_back({path, Change::created});
            continue;
        }
        found[noted->second] = true;
        if (!IsAsNoted(_entries[noted->second])) differences.push_back({path, Change::changed});
    }
    if (error) return {{_folder, Change::changed}};
    for (std::size_t i = 0; i < _entries.size(); ++i) {
        if (!found[i]) differences.push_back({_entries[i].path, Change::removed});
    }
    std::ranges::sort(differences, {}, &Difference::path);
    return differences;
}

}  // namespace tdl
