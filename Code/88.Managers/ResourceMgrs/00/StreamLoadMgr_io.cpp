#include <algorithm>
#include <atomic>

#include "88.Managers/LogMgr/LogClock.h"
#include "88.Managers/ResourceMgrs/00/StreamLoadMgr.h"
#include "89.Misc/HelperUtf8.h"
#include "90.Utility/Check/FailedCheck.h"
#include "90.Utility/Foundation/Statics.h"
#include "90.Utility/Foundation/WideFormat.h"
#include "Platform/Files/AtomicWrite.h"
#include "Platform/Files/FileSystem.h"
#include "Platform/Memory/ProcessState.h"

// The lookup of project files and the access to one whole file under a directory kind.

namespace tdl {

namespace {

std::atomic<DataMode>& ProcessDataMode();  // shared by every loader of the process; detected by the first lookup

// What keeps the loader from reading whatever stands at a resolved path, known before
// anything of it is read; nothing when it may be read. An empty file counts as missing. A
// named pipe would keep the read waiting for a writer, and a file past the bound would take
// the memory and minutes before it could be refused.
std::optional<LoadFault> RefusalOf(const std::string& resolved) {
    switch (platform::KindOf(resolved)) {
        case platform::PathKind::missing: return LoadFault::missing;
        case platform::PathKind::pipe: return LoadFault::named_pipe;
        case platform::PathKind::device: return LoadFault::device;
        case platform::PathKind::socket: return LoadFault::socket;
        case platform::PathKind::folder: return LoadFault::folder;
        case platform::PathKind::link_loop: return LoadFault::link_loop;
        case platform::PathKind::file: break;
    }
    const std::uint64_t bytes = platform::RegularFileBytes(resolved).value_or(0);
    if (bytes == 0) return LoadFault::missing;
    if (bytes > platform::kMostWholeFileBytes) return LoadFault::too_large;
    return std::nullopt;
}

}  // namespace

std::shared_ptr<NStream> CStreamLoadMgr::load_stream(const NFilepath& path, const StreamDirectory& directory) {
    const LogClock clock(fmt::format(L"load_stream. filepath: {}", path.GetText()), 0.0f);
    if (directory == StreamDirectory::read || directory == StreamDirectory::data) {
        // Run mode 3 (tests and tools) may switch projects, so it detects at every lookup.
        if (ProcessDataMode() == DataMode::undetected || CurrentRunMode() == RunMode::no_managers) DetectDataMode();
        if (ProcessDataMode() == DataMode::indexed) {
            if (auto stream = load_stream_from_index(path, directory)) return stream;
        }
    }
    return load_stream_from_files(path, directory);
}

// The packed mode reads like the loose one: nothing in the engine reads .vndat archives.
void CStreamLoadMgr::DetectDataMode() {
    if (ExistsIn(StreamDirectory::data, L"data001.vndat")) {
        ProcessDataMode() = DataMode::packed;
    } else if (ExistsIn(StreamDirectory::data, DATA_INDEX_FOLDER)) {
        ProcessDataMode() = DataMode::indexed;
    } else {
        ProcessDataMode() = DataMode::loose;
    }
}

// Data files: the project's Patch/ first, then Data/Patch/, then Data/. An empty file
// counts as missing, so the next location is tried.
std::shared_ptr<NStream> CStreamLoadMgr::load_stream_from_files(const NFilepath& path,
                                                                const StreamDirectory& directory) {
    if (path.IsEmpty()) return nullptr;
    std::string bytes;
    if (directory == StreamDirectory::data) {
        const NFilepath patched(PATCH_FOLDER + path.RelativeText());
        bytes = read_file_bytes(patched, StreamDirectory::read);
        if (bytes.empty()) bytes = read_file_bytes(patched, StreamDirectory::data);
        if (bytes.empty()) bytes = read_file_bytes(path, StreamDirectory::data);
    } else {
        bytes = read_file_bytes(path, directory);
    }
    if (bytes.empty()) return nullptr;
    return NStream::Create(path, std::move(bytes));
}

// Paths are canonical (lower case) but projects are written for a file system that ignores
// case: every path is matched against the disk without regard to case. The data directory
// is resolved from the read directory, so "Data/" may be spelled in any case too.
std::optional<std::string> CStreamLoadMgr::ResolveIn(const StreamDirectory& directory, const tstring& relative) {
    tstring base = get_filepath_prefix(directory);
    tstring below = relative;
    if (directory == StreamDirectory::data && base.starts_with(GetReadDirectory())) {
        below = base.substr(GetReadDirectory().size()) + relative;
        base = GetReadDirectory();
    }
    return _paths.Resolve(NHelper::wideToUtf8(base), NHelper::wideToUtf8(below));
}

bool CStreamLoadMgr::ExistsIn(const StreamDirectory& directory, const tstring& relative) {
    const auto resolved = ResolveIn(directory, relative);
    return resolved && platform::PathExists(*resolved);
}

std::string CStreamLoadMgr::read_file_bytes(const NFilepath& path, const StreamDirectory& directory) {
    if (path.GetText().empty()) return {};
    const auto resolved = ResolveIn(directory, path.RelativeText());
    if (!resolved || RefusalOf(*resolved)) return {};
    auto bytes = platform::ReadWholeFile(*resolved);
    return bytes ? std::move(*bytes) : std::string();
}

// A new file keeps its given spelling; an existing one whose name differs in case is replaced.
bool CStreamLoadMgr::WriteFile(const NFilepath& path, const StreamDirectory& directory, const std::string& bytes,
                               int* error) {
    const auto resolved = ResolveIn(directory, path.RelativeText());
    if (!resolved) return false;
    const bool written = platform::WriteFileAtomic(*resolved, bytes, platform::Flush::now, error);
    _paths.Forget();
    return written;
}

bool CStreamLoadMgr::RemoveFile(const NFilepath& path, const StreamDirectory& directory) {
    if (path.IsEmpty()) return false;
    const auto resolved = ResolveIn(directory, path.RelativeText());
    if (!resolved) return false;
    const bool removed = platform::RemovePath(*resolved);
    _paths.Forget();
    return removed;
}

tstring CStreamLoadMgr::get_filepath_prefix(const StreamDirectory& directory) {
    switch (directory) {
        case StreamDirectory::read: return GetReadDirectory();
        case StreamDirectory::data: return GetDataDirectory();
        case StreamDirectory::write: return GetWriteDirectory();
    }
    TDL_CHECK(false);
    return {};
}

bool CStreamLoadMgr::MoveFile(const NFilepath& path, const NFilepath& newPath, const StreamDirectory& directory) {
    if (path.IsEmpty() || newPath.IsEmpty()) return false;
    const auto from = ResolveIn(directory, path.RelativeText());
    const auto to = ResolveIn(directory, newPath.RelativeText());
    if (!from || !to) return false;
    const bool moved = platform::MovePath(*from, *to);
    _paths.Forget();
    return moved;
}

std::vector<std::pair<StreamDirectory, tstring>> CStreamLoadMgr::PlacesOf(const NFilepath& path,
                                                                          const StreamDirectory& directory) {
    if (path.IsEmpty()) return {};
    if (directory != StreamDirectory::data) return {{directory, path.RelativeText()}};
    std::vector<std::pair<StreamDirectory, tstring>> places;
    if (ProcessDataMode() == DataMode::indexed) {
        if (const auto stored = StoredNameInIndex(path)) {
            places.emplace_back(StreamDirectory::read, NFilepath(*stored).RelativeText());
        }
    }
    const tstring patched = PATCH_FOLDER + path.RelativeText();
    places.emplace_back(StreamDirectory::read, patched);
    places.emplace_back(StreamDirectory::data, patched);
    places.emplace_back(StreamDirectory::data, path.RelativeText());
    return places;
}

bool CStreamLoadMgr::HasFile(const NFilepath& path, const StreamDirectory& directory) {
    return std::ranges::any_of(PlacesOf(path, directory), [this](const auto& place) {
        const auto resolved = ResolveIn(place.first, place.second);
        return resolved && platform::PathExists(*resolved) && !platform::IsFolder(*resolved);
    });
}

LoadFault CStreamLoadMgr::UnreadFault(const NFilepath& path, const StreamDirectory& directory) {
    for (const auto& [where, relative] : PlacesOf(path, directory)) {
        const auto resolved = ResolveIn(where, relative);
        const auto refusal = resolved ? RefusalOf(*resolved) : std::optional(LoadFault::missing);
        if (!refusal) return LoadFault::unreadable;
        if (*refusal != LoadFault::missing) return *refusal;
    }
    return LoadFault::missing;
}

std::optional<std::uint64_t> CStreamLoadMgr::StoredBytes(const NFilepath& path, const StreamDirectory& directory) {
    std::optional<std::uint64_t> found;
    for (const auto& [where, relative] : PlacesOf(path, directory)) {
        const auto resolved = ResolveIn(where, relative);
        const auto bytes = resolved ? platform::RegularFileBytes(*resolved) : std::nullopt;
        if (bytes && *bytes > 0) return bytes;
        if (bytes) found = bytes;
    }
    return found;
}

namespace {

// Held by the process state, so that a test can start the detection over.
struct DetectedDataMode {
    std::atomic<DataMode> mode{DataMode::undetected};
};

std::atomic<DataMode>& ProcessDataMode() { return platform::ProcessState::Get<DetectedDataMode>().mode; }

}  // namespace

}  // namespace tdl
