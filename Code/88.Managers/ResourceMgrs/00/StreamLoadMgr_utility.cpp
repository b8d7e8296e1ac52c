/*
 * Serves files as shared streams cached by path, reading them either at once or on a worker
 * thread. A script line asks through TriggerFetchResource_IfNeeded; while the answer is pending it
 * waits, and FetchTask on the worker either caches the stream or leaves a fault under the path,
 * which that line's next ask takes and reports. get_stream is the blocking way into the same
 * cache. Repeated asks and the idle waits both go by the pending marks, so a mark has to be
 * removed whether the read succeeds, fails or is refused by the queue.
 */
#include <tuple>
#include <utility>
#include <vector>

#include "00.Core/CoreHelper.h"
#include "88.Managers/ResourceMgrs/00/LoadedMemory.h"
#include "88.Managers/ResourceMgrs/00/StreamLoadMgr.h"
#include "89.Misc/HelperUtf8.h"
#include "90.Utility/Check/FailedCheck.h"
#include "90.Utility/Foundation/Statics.h"
#include "90.Utility/Foundation/WideFormat.h"
#include "90.Utility/Log/Log.h"
#include "90.Utility/ScriptSide/ScriptSide.h"
#include "Platform/Files/FileSystem.h"

// The stream cache and the background fetches.
//
// Locks: _cache_mutex guards the cache and _fetch_mutex the pending and awaited reads and
// those a frame asked for. They are never held together and never while a file is read or a
// callback runs: a callback may build a resource, count its memory and so release unused
// resources, which takes both locks in turn.

namespace tdl {

namespace {

// Set on the loader's worker thread, which must not read the core's record.
thread_local bool t_onFetchWorker = false;

// The words for the bound on a file read whole.
static_assert(platform::kMostWholeFileBytes == std::uint64_t{2} << 30, "the report says 2 GiB");

// The report of a fault, with holes for the path and the line's place.
const wchar_t* ReportFormat(LoadFault fault) {
    // The result goes to fmt as a format string, so it must not be null: the default covers a
    // number outside the enum. Both holes must stay in this order, path first, because
    // LoadFailureText passes its arguments by position.
    switch (fault) {
        case LoadFault::missing: return L"failed to load: '{}': the file is missing{}";
        case LoadFault::unsupported_format: return L"failed to load: '{}': the format is not supported{}";
        case LoadFault::too_large: return L"failed to load: '{}': the file is larger than 2 GiB{}";
        case LoadFault::named_pipe: return L"failed to load: '{}': it is a named pipe, not a file{}";
        case LoadFault::device: return L"failed to load: '{}': it is a device, not a file{}";
        case LoadFault::socket: return L"failed to load: '{}': it is a socket, not a file{}";
        case LoadFault::folder: return L"failed to load: '{}': it is a folder, not a file{}";
        case LoadFault::link_loop: return L"failed to load: '{}': it is a symbolic link that loops, not a file{}";
        case LoadFault::unreadable: return L"failed to load: '{}': the file cannot be read{}";
        case LoadFault::picture_too_large: return L"failed to load: '{}': the picture is too large{}";
        case LoadFault::corrupt:
        default: return L"failed to load: '{}': the file is corrupt{}";
    }
}

}  // namespace

// The place does double duty: it ends the report, and together with the path it identifies the
// waiting line in _awaited_reads.
tstring CStreamLoadMgr::AskingLinePlace() {
    // Off the core thread no line runs.
    return CoreHelper::IsCoreThread() ? ScriptSide::InstalledLinePlace() : tstring();
}

// The worker gets the copy that TriggerFetchResource_IfNeeded stores before it hands over a task;
// other threads read the core's record directly.
RunMode CStreamLoadMgr::CurrentRunMode() const {
    return t_onFetchWorker ? _worker_run_mode.load() : CoreHelper::CoreVars().runMode;
}

// Hands out a shared copy made under the lock, so the stream stays alive for the caller even if
// its entry is erased right afterwards.
std::shared_ptr<NStream> CStreamLoadMgr::find_cached_stream(const NFilepath& path) {
    std::lock_guard lock(_cache_mutex);
    const auto found = _stream_cache.find(path.GetText());
    return found == _stream_cache.end() ? nullptr : found->second.stream;
}

// Gives up the cache's own hold; whoever still has the stream keeps it, and the next get_stream
// for the path reads the file again.
void CStreamLoadMgr::drop_cached_stream(const NFilepath& path) {
    std::lock_guard lock(_cache_mutex);
    _stream_cache.erase(path.GetText());
}

// Returns the stream the cache ends up with, which need not be the one passed in. Without replace
// the first entry wins: when two threads have read the same file, both leave with the same stream
// and the second copy is dropped. The entry's lifetime then stays as first stored, so asking for a
// temporary entry as persistent does not promote it.
std::shared_ptr<NStream> CStreamLoadMgr::cache_stream_immediate(const StreamLifetime& lifetime,
                                                                const std::shared_ptr<NStream>& stream,
                                                                const NFilepath& path, bool replace) {
    if (!stream) return nullptr;  // the cache never holds an empty stream
    std::lock_guard lock(_cache_mutex);
    if (replace) {
        _stream_cache.insert_or_assign(path.GetText(), CachedStream{stream, lifetime});
        return stream;
    }
    if (const auto found = _stream_cache.find(path.GetText()); found != _stream_cache.end()) {
        return found->second.stream;
    }
    const auto res = _stream_cache.emplace(path.GetText(), CachedStream{stream, lifetime});
    // Cannot collide: the lookup above found no entry and the lock has been held since.
    TDL_CHECK(res.second);
    return res.first->second.stream;
}

std::shared_ptr<NStream> CStreamLoadMgr::get_stream(const NFilepath& path, const StreamLifetime& lifetime,
                                                    const StreamDirectory& directory) {
    if (path.IsEmpty()) return nullptr;
    // A direct file may have changed on disk, so the cached copy is passed over here and
    // overwritten below.
    const bool direct = NeedsNoFetch(path.GetText());
    if (!direct) {
        if (auto cached = find_cached_stream(path)) return cached;
    }
    auto stream = load_stream(path, directory);
    // dont_cache keeps a newly read stream out of the cache, but a packed file that is already
    // there has been served from it above.
    if (!stream || lifetime == StreamLifetime::dont_cache) return stream;
    return cache_stream_immediate(lifetime, stream, path, direct);
}

std::shared_ptr<NStream> CStreamLoadMgr::get_stream_overwriteIfExists(const NFilepath& path,
                                                                      const StreamLifetime& lifetime,
                                                                      const StreamDirectory& directory,
                                                                      bool logFailure) {
    if (path.IsEmpty()) return nullptr;
    // Replaces the entry whatever the lifetime, so even dont_cache stores the stream here. A
    // failed read leaves the earlier entry in place.
    if (auto stream = load_stream(path, directory)) return cache_stream_immediate(lifetime, stream, path, true);
    if (logFailure) {
        LogOrPrint(fmt::format("[CStreamLoadMgr::get_stream_overwriteIfExists] FAILED. filepath:{}",
                               NHelper::wideToUtf8(path.GetText())),
                   LOG_ERROR);
    }
    return nullptr;
}

// Files outside the packed folders (settings, save data, files at the top) are read
// directly every time. A packed file goes through the cache and, in the running game, the
// background fetch; once cached it is served from the cache, whoever else holds it.
bool CStreamLoadMgr::NeedsNoFetch(const tstring& pathText) {
    // Test data counts as packed when no managers run, so it takes the cached path although it may
    // lie outside the packed folders.
    const bool testData = CurrentRunMode() == RunMode::no_managers && pathText.find(TEST_DATA) != tstring::npos;
    return !testData && !NFilepath::IsInPackedFolder(pathText);
}

bool CStreamLoadMgr::IsFetchIdle() {
    std::lock_guard lock(_fetch_mutex);
    // Reads parked for the next frame count as well, since their marks are set before they are
    // parked.
    return _pending_fetches.empty();
}

bool CStreamLoadMgr::WaitUntilFetchIdle(std::chrono::milliseconds limit) {
    std::unique_lock lock(_fetch_mutex);
    // Returns at once when nothing is pending and gives false when the limit passes first. The
    // lock is released during the wait, which lets the worker remove its marks. Parked reads are
    // not in the queue yet, so waiting here without ReadFrameFetches does not get them done.
    return _fetches_ended.wait_for(lock, limit, [this] { return _pending_fetches.empty(); });
}

FetchResult CStreamLoadMgr::TriggerFetchResource_IfNeeded(const NFilepath& path, const std::function<void()>& onReady,
                                                          const StreamLifetime& lifetime,
                                                          const StreamDirectory& directory) {
    const bool direct = !CoreHelper::CoreVars().gameplaymode;
    if (!CoreHelper::SysVars_Exists()) return FetchResult::failed;
    // With no file to wait for, the callback is not run either.
    if (path.IsEmpty()) return FetchResult::ready;
    if (NeedsNoFetch(path.GetText())) return FetchResult::not_applicable;
    if (direct) return FetchNow(path, onReady, lifetime, directory);

    const tstring& key = path.GetText();
    const tstring place = AskingLinePlace();
    std::optional<LoadFault> failed;
    bool pending = false;
    {
        std::lock_guard lock(_fetch_mutex);
        // The fault is looked up before anything else: a failed file is neither pending nor
        // cached, so without this step the line would queue the same read again on every ask. Both
        // lookups share one lock because the worker stores its outcome and removes its mark under
        // one lock too.
        failed = _awaited_reads.Take(key, place);
        pending = !failed && _pending_fetches.contains(key);
        if (pending) _awaited_reads.Await(key, place);
    }
    if (failed) {
        ReportLoadFailure(path, *failed);
        return FetchResult::failed;
    }
    if (pending) return FetchResult::pending;
    // A line that waited for the worker arrives here on its next ask, so onReady can run twice for
    // one file, first on the worker and then on this thread. It has to tolerate that.
    if (find_cached_stream(path)) {
        if (const auto fault = RunCallbackNow(path, onReady)) {
            ReportLoadFailure(path, *fault);
            return FetchResult::failed;
        }
        return FetchResult::ready;
    }
    // Tested before any mark is set, as without a running worker nothing would remove it.
    if (!TDL_CHECK(_concurrent_queue.Is_Processing())) return FetchResult::not_applicable;

    // The worker builds streams, whose bytes are checked against the memory bound: it reads
    // what the core thread publishes here, never the core's own state.
    _worker_run_mode = CoreHelper::CoreVars().runMode;
    PublishMemoryBound();
    {
        // Entered before the task can run, so the worker always finds its own marks.
        std::lock_guard lock(_fetch_mutex);
        _awaited_reads.Await(key, place);
        // The lock was released since the first lookup, so another thread may have entered the
        // path meanwhile. This line is already registered as waiting and shares that read.
        if (!_pending_fetches.insert(key).second) return FetchResult::pending;
    }
    // Captures copies, because the caller's references may be gone when the worker gets to the
    // task.
    auto task = [this, path, onReady, lifetime, directory] { FetchTask(path, onReady, lifetime, directory); };
    if (_reads_between_frames) {
        std::lock_guard lock(_fetch_mutex);
        _frame_fetches.emplace_back(key, std::move(task));
        return FetchResult::pending;
    }
    return QueueFetch(key, std::move(task)) ? FetchResult::pending : FetchResult::not_applicable;
}

// Hands a marked read to the worker. If the queue refuses it, FetchTask will not run, so its
// closing steps are done here: the mark goes, the waiting lines are released without a fault, and
// idle waiters wake if this was the last one. The caller then loads directly.
bool CStreamLoadMgr::QueueFetch(const tstring& key, std::function<void()> task) {
    if (_concurrent_queue.Push(std::move(task)).valid()) return true;
    std::lock_guard lock(_fetch_mutex);
    _pending_fetches.erase(key);
    _awaited_reads.Succeed(key);
    if (_pending_fetches.empty()) _fetches_ended.notify_all();
    return false;
}

// From here on new fetches are parked until ReadFrameFetches hands them over, instead of going to
// the worker as they are asked for.
void CStreamLoadMgr::ReadBetweenFrames() { _reads_between_frames = true; }

bool CStreamLoadMgr::ReadFrameFetches(std::chrono::milliseconds limit) {
    std::vector<std::pair<tstring, std::function<void()>>> asked;
    {
        std::lock_guard lock(_fetch_mutex);
        // The list is taken out whole because QueueFetch locks the same mutex when a push is
        // refused. Reads asked for meanwhile collect in the emptied list for the next call.
        asked.swap(_frame_fetches);
    }
    for (auto& [key, task] : asked) std::ignore = QueueFetch(key, std::move(task));
    // False means some reads were still unfinished at the limit; they carry on and keep their
    // marks.
    return WaitUntilFetchIdle(limit);
}

// Outside gameplay mode the file is read at once on the calling thread.
FetchResult CStreamLoadMgr::FetchNow(const NFilepath& path, const std::function<void()>& onReady,
                                     const StreamLifetime& lifetime, const StreamDirectory& directory) {
    {
        // This path queues nothing, so marks that remained would leave lines and idle waiters
        // waiting. The waiters are woken because the set is now empty.
        std::lock_guard lock(_fetch_mutex);
        _awaited_reads.Clear();
        _pending_fetches.clear();
        _fetches_ended.notify_all();
    }
    auto stream = load_stream(path, directory);
    if (!stream) {
        ReportLoadFailure(path, UnreadFault(path, directory));
        return FetchResult::failed;
    }
    // The lifetime is not tested, so a dont_cache stream is stored too, where the callback can
    // find it.
    cache_stream_immediate(lifetime, stream, path, false);
    // Lets go before the callback: with this hold the count would be at least 2 for a stream the
    // cache took, and a release run from inside the callback would have to keep it.
    stream.reset();
    if (const auto fault = RunCallbackNow(path, onReady)) {
        ReportLoadFailure(path, *fault);
        return FetchResult::failed;
    }
    return FetchResult::ready;
}

// A callback returns nothing, so it reports trouble through RecordFailedRead under the same path,
// and the fault is collected here. The lock is taken after the call because RecordFailedRead needs
// it as well.
std::optional<LoadFault> CStreamLoadMgr::RunCallbackNow(const NFilepath& path, const std::function<void()>& onReady) {
    if (!onReady) return std::nullopt;
    onReady();
    std::lock_guard lock(_fetch_mutex);
    return _awaited_reads.TakeAny(path.GetText());
}

void CStreamLoadMgr::RecordFailedRead(const NFilepath& path, LoadFault fault) {
    std::lock_guard lock(_fetch_mutex);
    _awaited_reads.Fail(path.GetText(), fault);
}

void CStreamLoadMgr::ReportLoadFailure(const NFilepath& path, LoadFault fault) {
    LogOrPrint(LoadFailureText(path.GetText(), fault, AskingLinePlace()), LOG_ERROR);
}

// With an empty place the text ends after the cause: "a.png" and LoadFault::missing give "failed
// to load: 'a.png': the file is missing".
tstring CStreamLoadMgr::LoadFailureText(const tstring& path, LoadFault fault, const tstring& place) {
    return fmt::format(fmt::runtime(ReportFormat(fault)), path, place);
}

// On the worker. The pending mark goes last, so a waiting parser reads on only once the
// stream is cached and the callback has finished. What the read found stays for the lines
// that wait for it; the worker's own lines are the trace of the read.
void CStreamLoadMgr::FetchTask(const NFilepath& path, const std::function<void()>& onReady, StreamLifetime lifetime,
                               StreamDirectory directory) {
    t_onFetchWorker = true;
    std::optional<LoadFault> unread;
    // The file may have been cached while the task stood in the queue. The read is then skipped,
    // but the callback still runs.
    if (!find_cached_stream(path)) {
        if (auto stream = load_stream(path, directory)) {
            LogOrPrint(fmt::format(L"[TriggerFetchResource_IfNeeded] success. filepath: '{}'", path.GetText()),
                       LOG_INFO);
            cache_stream_immediate(lifetime, stream, path, false);
        } else {
            LogOrPrint(fmt::format(L"[TriggerFetchResource_IfNeeded] FAILED. filepath:'{}'", path.GetText()), LOG_INFO);
            unread = UnreadFault(path, directory);
        }
    }
    // The stream read above is out of scope by now, so the cache entry is not held by this task
    // during the callback.
    if (!unread && onReady) onReady();
    std::lock_guard lock(_fetch_mutex);
    if (unread) {
        _awaited_reads.Fail(path.GetText(), *unread);
    } else {
        _awaited_reads.Succeed(path.GetText());
    }
    _pending_fetches.erase(path.GetText());
    if (_pending_fetches.empty()) _fetches_ended.notify_all();
}

// An empty result tells the command to carry on: the resource is either cached or to be loaded
// directly.
std::optional<CommandResult> FetchResultToCommandResult(FetchResult result) {
    switch (result) {
        case FetchResult::ready:
        case FetchResult::not_applicable: return std::nullopt;
        case FetchResult::pending: return CommandResult::wait_threaded_fetch;
        default: return CommandResult::failed;
    }
}

std::optional<CommandResult> CStreamLoadMgr::TriggerFetchResource_ForCommand(const NFilepath& path,
                                                                             const StreamLifetime& lifetime,
                                                                             const StreamDirectory& directory) {
    return FetchResultToCommandResult(GetInstance().TriggerFetchResource_IfNeeded(path, {}, lifetime, directory));
}

// A pending path does not end the loop, so the remaining files are queued in the same pass and
// load while the command waits. With one path ready and one pending the answer is to wait; a
// failure on a later path overrides that.
std::optional<CommandResult> CStreamLoadMgr::TriggerFetchResources_ForCommand(const std::vector<NFilepath>& paths,
                                                                              const StreamLifetime& lifetime,
                                                                              const StreamDirectory& directory) {
    std::optional<CommandResult> waiting;
    for (const auto& path : paths) {
        switch (GetInstance().TriggerFetchResource_IfNeeded(path, {}, lifetime, directory)) {
            case FetchResult::not_applicable: return std::nullopt;
            case FetchResult::ready: break;
            case FetchResult::pending: waiting = CommandResult::wait_threaded_fetch; break;
            default: return CommandResult::failed;
        }
    }
    return waiting;
}

void CStreamLoadMgr::ReleaseUnusedStreams(bool force) {
    std::lock_guard lock(_cache_mutex);
    std::erase_if(_stream_cache, [force](const auto& entry) {
        const CachedStream& cached = entry.second;
        // The cache's own hold counts as 1, so 2 or more means somebody uses the stream, and even
        // a forced release leaves it. Copies are taken from the cache under this same lock, so a
        // stream cannot be handed out between the test and the erase.
        if (cached.stream.use_count() > 1) return false;
        return force || cached.lifetime != StreamLifetime::persistent;
    });
}

std::uint64_t CStreamLoadMgr::GetCachedStreamBytes() {
    std::lock_guard lock(_cache_mutex);
    std::uint64_t bytes = 0;
    for (const auto& [key, cached] : _stream_cache) bytes += cached.stream ? cached.stream->content().size() : 0;
    return bytes;
}

void CStreamLoadMgr::LogCachedStreams() {
    std::lock_guard lock(_cache_mutex);
    if (_stream_cache.empty()) LogOrPrint(std::string("[NStream::content] empty"), LOG_INFO);
    for (const auto& [key, cached] : _stream_cache) {
        // A use_count of 1 means that the cache alone holds the stream.
        LogOrPrint(fmt::format(L"[NStream::content] name:'{}' use_count:{}", key, cached.stream.use_count()), LOG_INFO);
    }
}

}  // namespace tdl
