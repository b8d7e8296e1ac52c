#pragma once

#include <nlohmann/json_fwd.hpp>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "00.Core/RunMode.h"
#include "88.Managers/CommandMgr/CommandResult.h"
#include "88.Managers/ResourceMgrs/00/AwaitedReads.h"
#include "88.Managers/ResourceMgrs/00/NFilepath.h"
#include "88.Managers/ResourceMgrs/00/NStream.h"
#include "88.Managers/ResourceMgrs/00/StreamLoadTypes.h"
#include "90.Utility/Foundation/ConcurrentQueue.h"
#include "90.Utility/Singleton/Singleton.h"
#include "90.Utility/tstring.h"
#include "Platform/Files/CaseInsensitivePaths.h"

namespace tdl {

// The engine's single gateway to the file system. It knows the read directory (the
// project folder), the data directory (read directory + "Data/") and the write directory
// (log, save data, screenshots, written settings); it finds project files whatever the case
// of their names on disk, with Patch/ precedence and the data index; it caches loaded
// streams and fetches them on a worker thread ("CStreamLoadMgr") while a script waits.
//
// Paths never leave their directory: a ".." that would climb above it finds nothing.
// Every file is written through the platform's atomic write.
//
// Threads: the core thread calls everything; the worker runs background fetches, and
// through them load_stream, the cache and the callbacks. Stop the worker (StopWorker)
// before destroying the loader while fetches may still run: a callback that reaches the
// loader through its holder would wait for the holder that is destroying it.
class CStreamLoadMgr : public CoreUtility::Singleton<CStreamLoadMgr> {
public:
    explicit CStreamLoadMgr(std::uint8_t workerCount);
    virtual ~CStreamLoadMgr();
    CStreamLoadMgr(const CStreamLoadMgr&) = delete;
    CStreamLoadMgr& operator=(const CStreamLoadMgr&) = delete;

    // Fixes the two directories (an empty text lets the loader find the directory itself),
    // creates SaveData/, Screenshots/ and Config/ in the write directory and proves it
    // writable. The two arguments may be the same object.
    [[nodiscard]] bool Init(const tstring& readDirectory, const tstring& writeDirectory);

    // Filled on first use. The data directory is computed once per process from the read
    // directory of that moment and never follows a later change.
    const tstring& GetReadDirectory();
    const tstring& GetDataDirectory();
    const tstring& GetWriteDirectory();

    // Stops the background fetches: queued ones, and those a frame asked for, are dropped
    // (and no longer pending), a running one finishes.
    void StopWorker();

    // ---- one whole file under a directory kind

    tstring get_filepath_prefix(const StreamDirectory& directory);
    // Empty when the file is missing, empty or unreadable.
    std::string read_file_bytes(const NFilepath& path, const StreamDirectory& directory);
    // Creates or replaces the file; its folder must exist. True when written; on false
    // `error` (when given) receives the system's error number of the step that failed, and
    // is left as it was for a path that leaves the directory.
    [[nodiscard]] bool WriteFile(const NFilepath& path, const StreamDirectory& directory, const std::string& bytes,
                                 int* error = nullptr);
    // Removes a file or an empty folder; false for an empty path or when it fails.
    [[nodiscard]] bool RemoveFile(const NFilepath& path, const StreamDirectory& directory);
    // Gives the file `path` the name `newPath` in the same directory, replacing a file there;
    // nothing of it is read. False for an empty path or when it fails.
    [[nodiscard]] bool MoveFile(const NFilepath& path, const NFilepath& newPath, const StreamDirectory& directory);

    // Reads a file fresh, through the data mode, the data index and Patch/ precedence;
    // empty when it is found nowhere. Logs nothing but its timing.
    virtual std::shared_ptr<NStream> load_stream(const NFilepath& path, const StreamDirectory& directory);
    // Whether a file lies where `load_stream` looks for it, even an empty one, for which
    // the loader hands out no stream: callers for whom an empty file is valid content tell
    // it from a missing one with this.
    bool HasFile(const NFilepath& path, const StreamDirectory& directory);
    // The size of the file `load_stream` reads for the path, known before anything is read:
    // the first of its places that holds bytes; 0 when the file is there but empty; nothing
    // when there is none.
    std::optional<std::uint64_t> StoredBytes(const NFilepath& path, const StreamDirectory& directory);
    // Why `load_stream` gave no stream for the path: what stands at the first of its places
    // that holds anything but an empty file (too large, no file but a pipe, a device, a
    // socket or a folder, or a file the system would not read); missing when none does.
    LoadFault UnreadFault(const NFilepath& path, const StreamDirectory& directory);

    // ---- the stream cache

    std::shared_ptr<NStream> get_stream(const NFilepath& path, const StreamLifetime& lifetime,
                                        const StreamDirectory& directory);
    std::shared_ptr<NStream> get_stream_overwriteIfExists(const NFilepath& path, const StreamLifetime& lifetime,
                                                          const StreamDirectory& directory, bool logFailure);
    // Returns the stream cached afterwards: without `replace`, the first stream cached for
    // a path wins.
    std::shared_ptr<NStream> cache_stream_immediate(const StreamLifetime& lifetime,
                                                    const std::shared_ptr<NStream>& stream, const NFilepath& path,
                                                    bool replace);
    std::shared_ptr<NStream> find_cached_stream(const NFilepath& path);
    // The stream of a file that could not be made into its resource leaves the cache, so
    // that the next ask reads the file again (one put right since loads).
    void drop_cached_stream(const NFilepath& path);

    // Drops the cached streams nothing else holds (persistent ones only with `force`).
    void ReleaseUnusedStreams(bool force);
    std::uint64_t GetCachedStreamBytes();
    void LogCachedStreams();

    // ---- background fetches

    // True when the path is loaded directly each time, without the cache and the fetch.
    bool NeedsNoFetch(const tstring& pathText);
    bool IsFetchIdle();
    // Waits until no fetch is pending, at most `limit`; true when none is.
    bool WaitUntilFetchIdle(std::chrono::milliseconds limit);

    // From now on a background read waits for the end of the frame that asked for it
    // (ReadFrameFetches), so that a script that asks for a file, or waits for one, finds the
    // same answer whether the worker, the disk and the machine are fast or slow: a run at a
    // fixed step repeats. Core thread.
    void ReadBetweenFrames();
    // The frame has ended: the reads it asked for are queued in the order asked, and the call
    // waits until no fetch is pending, at most `limit`; true when none is.
    bool ReadFrameFetches(std::chrono::milliseconds limit);

    // Asks for a resource ahead of use. In gameplay mode a file of a packed folder is read
    // on the worker and `onReady` runs there after it is cached; otherwise it is read now.
    // `onReady` must not trigger another fetch. A file that cannot be had fails the line
    // that asks, reported once for it (ReportLoadFailure): a line that waited for the read
    // reports what the read found when it runs again; any other line reads the file again.
    FetchResult TriggerFetchResource_IfNeeded(const NFilepath& path, const std::function<void()>& onReady,
                                              const StreamLifetime& lifetime, const StreamDirectory& directory);

    // For an `onReady` that could not make its resource from the stream: the fault is
    // reported to the line that asked.
    void RecordFailedRead(const NFilepath& path, LoadFault fault);
    // The one error of a line that asked for a file that cannot be had: the file, why, and
    // the script and line being parsed.
    static void ReportLoadFailure(const NFilepath& path, LoadFault fault);
    // The text of that error: "failed to load: '{path}': {why}{place}", why as "the file is
    // missing", "the file is larger than 2 GiB", ...
    static tstring LoadFailureText(const tstring& path, LoadFault fault, const tstring& place);
    // Where the line that asks for a file stands, to end a report with: " ('/scripts/main.txt'
    // line 3)"; empty outside a parse pass and off the core thread.
    static tstring AskingLinePlace();

    // The adapters of the command handlers; they reach the loader through its holder.
    static std::optional<CommandResult> TriggerFetchResource_ForCommand(const NFilepath& path,
                                                                        const StreamLifetime& lifetime,
                                                                        const StreamDirectory& directory);
    static std::optional<CommandResult> TriggerFetchResources_ForCommand(const std::vector<NFilepath>& paths,
                                                                         const StreamLifetime& lifetime,
                                                                         const StreamDirectory& directory);

private:
    struct CachedStream {
        std::shared_ptr<NStream> stream;
        StreamLifetime lifetime = StreamLifetime::temporary;
    };

    // File access and lookup (StreamLoadMgr_io.cpp; the data index in StreamLoadMgr_index.cpp)
    std::optional<std::string> ResolveIn(const StreamDirectory& directory, const tstring& relative);
    bool ExistsIn(const StreamDirectory& directory, const tstring& relative);
    // Where `load_stream` looks for the path, in its order: each place's directory and the
    // path below it.
    std::vector<std::pair<StreamDirectory, tstring>> PlacesOf(const NFilepath& path, const StreamDirectory& directory);
    void DetectDataMode();
    std::shared_ptr<NStream> load_stream_from_files(const NFilepath& path, const StreamDirectory& directory);
    std::shared_ptr<NStream> load_stream_from_index(const NFilepath& path, const StreamDirectory& directory);
    bool LoadDataIndex();
    std::optional<tstring> StoredNameInIndex(const NFilepath& path);

    // Background fetches (StreamLoadMgr_utility.cpp)
    RunMode CurrentRunMode() const;
    FetchResult FetchNow(const NFilepath& path, const std::function<void()>& onReady, const StreamLifetime& lifetime,
                         const StreamDirectory& directory);
    // Runs the callback of a read on this thread: the fault it recorded, taken.
    std::optional<LoadFault> RunCallbackNow(const NFilepath& path, const std::function<void()>& onReady);
    void FetchTask(const NFilepath& path, const std::function<void()>& onReady, StreamLifetime lifetime,
                   StreamDirectory directory);
    // Queues the read of a path marked pending; false when the worker refused it, which
    // leaves the path no longer pending.
    bool QueueFetch(const tstring& key, std::function<void()> task);

    tstring _read_directory;
    tstring _write_directory;
    std::unordered_map<tstring, CachedStream> _stream_cache;
    std::unique_ptr<nlohmann::json> _data_index;
    ConcurrentQueue _concurrent_queue;
    std::recursive_mutex _cache_mutex;
    std::mutex _fetch_mutex;
    std::unordered_set<tstring> _pending_fetches;
    std::condition_variable _fetches_ended;  // told when _pending_fetches becomes empty
    // With ReadBetweenFrames: the reads the frame asked for, by path, in the order asked.
    bool _reads_between_frames = false;
    std::vector<std::pair<tstring, std::function<void()>>> _frame_fetches;
    AwaitedReads _awaited_reads;

    // Guards the data index: the worker and the core thread may load it at once.
    std::mutex _index_mutex;
    platform::CaseInsensitivePaths _paths;
    // The core's run mode as of the last queued fetch: the worker reads this copy, never
    // the core's own record.
    std::atomic<RunMode> _worker_run_mode{RunMode::before_init};
};

// The folder of the running executable, ending with "/"; "./" when unknown.
tstring base_executable_location();

// The per-user folder of a project (organisation "Tandrel"), created when missing; "./"
// when the platform has none.
tstring pref_path_location(const tstring& projectFolder);

// ready and not_applicable: go on (none); pending: 19; failed: 12.
std::optional<CommandResult> FetchResultToCommandResult(FetchResult result);

}  // namespace tdl
