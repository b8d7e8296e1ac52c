#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_set>

#include "88.Managers/CommandMgr/CommandResult.h"
#include "88.Managers/LogMgr/LogClock.h"
#include "88.Managers/ResourceMgrs/00/LoadFailures.h"
#include "88.Managers/ResourceMgrs/00/NFilepath.h"
#include "88.Managers/ResourceMgrs/00/ResourcePool.h"
#include "88.Managers/ResourceMgrs/00/StreamLoadMgr.h"
#include "90.Utility/tstring.h"

namespace tdl {

namespace ResourceMgrDetail {
tstring GetResourceClockLabel(const NFilepath& path);
void LogLoadFailed(const NFilepath& path);
// A later ask for a file whose load failed before.
void LogFailedBefore(const NFilepath& path);
}  // namespace ResourceMgrDetail

// The cache of one kind of shared resource (textures, fonts, audio data, tile-map buffers),
// keyed by path. A manager derives from CResourceMgrAbstract<Mgr, Res> first and from
// CoreUtility::Singleton<Mgr> second. `Res` is default-constructible and builds itself with
// `bool loadFromStream(const std::shared_ptr<NStream>&)`, logging its own cause on failure.
//
// Entries stay after their last user lets go, until a release finds them unused or Erase
// drops them. A file that cannot be made into its resource is read and reported once: the
// pool remembers it until the next release (LoadFailures). The pool mutex is never held while
// a file is read or a resource is built.
template <class Mgr, class Res>
class CResourceMgrAbstract {
public:
    using Extensions = std::unordered_set<tstring>;

    virtual ~CResourceMgrAbstract() = default;

    // The pooled resource of `path`, loaded from the data directory when it is not pooled
    // (or when the path bypasses the cache); empty for an empty path or a failed load. A
    // hit keeps the entry's own lifetime; `dont_cache` resources are handed out unpooled. A
    // path whose load failed before answers empty at once, reported already.
    virtual std::shared_ptr<Res> GetResource(const NFilepath& path, const StreamLifetime& lifetime) {
        if (path.IsEmpty()) return {};
        LogClock clock(std::string(), ResourceMgrDetail::GetResourceClockLabel(path), 0);
        const tstring& key = path.GetText();
        auto& loader = CStreamLoadMgr::GetInstance();
        const bool pooled = !loader.NeedsNoFetch(key);
        if (pooled) {
            std::lock_guard lock(_pool_mutex);
            if (auto found = _pool.find(key); found != _pool.end()) return found->second.resource;
            if (_failures.Contains(key)) return {};
        }
        auto resource = std::make_shared<Res>();
        auto stream = loader.get_stream(NFilepath(key), lifetime, StreamDirectory::data);
        if (stream && resource->loadFromStream(stream)) {
            stream.reset();
            if (lifetime != StreamLifetime::dont_cache) {
                std::lock_guard lock(_pool_mutex);
                _pool[key] = ResourceEntry<Res>{resource, lifetime};
            }
            return resource;
        }
        ResourceMgrDetail::LogLoadFailed(path);
        if (pooled) {
            std::lock_guard lock(_pool_mutex);
            _failures.Add(key);
        }
        return {};
    }

    // The same from the manager that exists now, for the objects that use the pool; none
    // without a manager.
    static std::shared_ptr<Res> PooledResource(const NFilepath& path, StreamLifetime lifetime) {
        return Mgr::Exists() ? Mgr::GetInstance().GetResource(path, lifetime) : nullptr;
    }

    // Also forgets the files that failed to load: one mended since is read again.
    virtual void ReleaseUnused(bool force) {
        ResourcePool::ReleaseUnused(_pool, force, _pool_mutex);
        std::lock_guard lock(_pool_mutex);
        _failures.Clear();
    }

    // The bytes this manager adds to the loaded-memory total.
    virtual std::uint64_t GetMemoryUsage() { return 0; }

    // The file extensions this manager loads, lower case and without the dot.
    virtual const Extensions& GetSupportedExtensions() = 0;

    void printPool() { ResourcePool::printPool(_pool, _pool_mutex); }
    void Erase(const NFilepath& path) { ResourcePool::Erase(_pool, path, _pool_mutex); }

    // For command handlers before they use a resource: none means go on, a value is the
    // handler's result (19 waits for the background load, 12 reports a failure). A file
    // that failed to load is one fault: the command that waited for its read fails with
    // what the read reported, a later one with "failed to load: '…'".
    std::optional<CommandResult> TriggerFetchResource_IfNeeded(const NFilepath& path, StreamLifetime lifetime) {
        if (path.IsEmpty()) return CommandResult::failed;
        const tstring key = path.GetText();
        auto& loader = CStreamLoadMgr::GetInstance();
        const bool pooled = !loader.NeedsNoFetch(key);
        if (pooled) {
            std::lock_guard lock(_pool_mutex);
            if (_pool.contains(key)) {
                _failures.EndWait(key);
                return std::nullopt;
            }
            if (_failures.Contains(key)) {
                if (!_failures.EndWait(key)) ResourceMgrDetail::LogFailedBefore(path);
                return CommandResult::failed;
            }
        }
        // Runs on the loader's worker after a background load: pools the resource.
        auto onReady = [key, lifetime] {
            if (Mgr::Exists()) Mgr::GetInstance().GetResource(NFilepath(key), lifetime);
        };
        const FetchResult fetch =
            loader.TriggerFetchResource_IfNeeded(NFilepath(key), onReady, lifetime, StreamDirectory::data);
        if (pooled) {
            std::lock_guard lock(_pool_mutex);
            // A read that ended already, here or on the worker, and failed has said why.
            if (_failures.Contains(key)) {
                _failures.EndWait(key);
                return CommandResult::failed;
            }
            if (fetch == FetchResult::pending) {
                _failures.Await(key);
            } else {
                _failures.EndWait(key);
            }
        }
        return FetchResultToCommandResult(fetch);
    }

protected:
    // The extension set of a manager, from literals such as L"png".
    static Extensions MakeExtensions(std::initializer_list<const wchar_t*> literals) {
        Extensions extensions;
        for (const wchar_t* literal : literals) extensions.insert(NFilepath(literal).RelativeText());
        return extensions;
    }

    // The memory sizes (`getMemorySize`) of the pooled resources, summed under the pool mutex.
    std::uint64_t SumPooledMemory() {
        std::lock_guard lock(_pool_mutex);
        std::uint64_t total = 0;
        for (const auto& [key, entry] : _pool) {
            if (entry.resource) total += entry.resource->getMemorySize();
        }
        return total;
    }

    ResourcePoolMap<Res> _pool;
    LoadFailures _failures;  // under the pool mutex
    std::mutex _pool_mutex;
};

}  // namespace tdl
