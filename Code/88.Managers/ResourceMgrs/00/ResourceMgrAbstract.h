#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <optional>
#include <tuple>
#include <unordered_set>

#include "88.Managers/CommandMgr/CommandResult.h"
#include "88.Managers/LogMgr/LogClock.h"
#include "88.Managers/ResourceMgrs/00/NFilepath.h"
#include "88.Managers/ResourceMgrs/00/ResourcePool.h"
#include "88.Managers/ResourceMgrs/00/StreamLoadMgr.h"
#include "90.Utility/tstring.h"

namespace tdl {

namespace ResourceMgrDetail {
tstring GetResourceClockLabel(const NFilepath& path);
// Why a file that was read could not be made into its resource: a file whose extension is
// none of `supported` (when the manager names any) is of a format the resource is never
// made from; any other does not read.
LoadFault DecodeFault(const NFilepath& path, const std::unordered_set<tstring>& supported);
}  // namespace ResourceMgrDetail

// The cache of one kind of shared resource (textures, fonts, audio data, tile-map buffers),
// keyed by path. A manager derives from CResourceMgrAbstract<Mgr, Res> first and from
// CoreUtility::Singleton<Mgr> second. `Res` is default-constructible and builds itself with
// `bool loadFromStream(const std::shared_ptr<NStream>&)`, logging its own cause on failure.
//
// Entries stay after their last user lets go, until a release finds them unused or Erase
// drops them. A file that cannot be made into its resource is not remembered: every ask
// reads it again, and each reports it (a command line once, through the loader). The pool
// mutex is never held while a file is read or a resource is built.
template <class Mgr, class Res>
class CResourceMgrAbstract {
public:
    using Extensions = std::unordered_set<tstring>;

    virtual ~CResourceMgrAbstract() = default;

    // The pooled resource of `path`, loaded from the data directory when it is not pooled
    // (or when the path bypasses the cache); empty for an empty path or a failed load, which
    // is reported. A hit keeps the entry's own lifetime; `dont_cache` resources are handed
    // out unpooled.
    virtual std::shared_ptr<Res> GetResource(const NFilepath& path, const StreamLifetime& lifetime) {
        std::optional<LoadFault> fault;
        auto resource = Load(path, lifetime, fault);
        if (fault) CStreamLoadMgr::ReportLoadFailure(path, *fault);
        return resource;
    }

    // The same from the manager that exists now, for the objects that use the pool; none
    // without a manager.
    static std::shared_ptr<Res> PooledResource(const NFilepath& path, StreamLifetime lifetime) {
        return Mgr::Exists() ? Mgr::GetInstance().GetResource(path, lifetime) : nullptr;
    }

    virtual void ReleaseUnused(bool force) { ResourcePool::ReleaseUnused(_pool, force, _pool_mutex); }

    // The bytes this manager adds to the loaded-memory total.
    virtual std::uint64_t GetMemoryUsage() { return 0; }

    // The file extensions this manager loads, lower case and without the dot.
    virtual const Extensions& GetSupportedExtensions() = 0;

    void printPool() { ResourcePool::printPool(_pool, _pool_mutex); }
    void Erase(const NFilepath& path) { ResourcePool::Erase(_pool, path, _pool_mutex); }

    // For command handlers before they use a resource: none means go on, a value is the
    // handler's result (19 waits for the background load, 12 reports a failure). The read
    // decodes the file; a line that waited for it reports what it found when it runs again.
    std::optional<CommandResult> TriggerFetchResource_IfNeeded(const NFilepath& path, StreamLifetime lifetime) {
        if (path.IsEmpty()) return CommandResult::failed;
        const tstring key = path.GetText();
        auto& loader = CStreamLoadMgr::GetInstance();
        if (!loader.NeedsNoFetch(key)) {
            std::lock_guard lock(_pool_mutex);
            if (_pool.contains(key)) return std::nullopt;
        }
        // Runs after the read, on the loader's worker in the running game: pools the resource,
        // or hands the loader what kept it from being made.
        auto onReady = [key, lifetime] {
            if (!Mgr::Exists()) return;
            std::optional<LoadFault> fault;
            std::ignore = Mgr::GetInstance().Load(NFilepath(key), lifetime, fault);
            if (fault) CStreamLoadMgr::GetInstance().RecordFailedRead(NFilepath(key), *fault);
        };
        return FetchResultToCommandResult(
            loader.TriggerFetchResource_IfNeeded(NFilepath(key), onReady, lifetime, StreamDirectory::data));
    }

protected:
    // GetResource without its report: `fault` says why nothing was made, reported already by
    // nobody.
    std::shared_ptr<Res> Load(const NFilepath& path, const StreamLifetime& lifetime, std::optional<LoadFault>& fault) {
        if (path.IsEmpty()) return {};
        LogClock clock(std::string(), ResourceMgrDetail::GetResourceClockLabel(path), 0);
        const tstring& key = path.GetText();
        auto& loader = CStreamLoadMgr::GetInstance();
        if (!loader.NeedsNoFetch(key)) {
            std::lock_guard lock(_pool_mutex);
            if (auto found = _pool.find(key); found != _pool.end()) return found->second.resource;
        }
        auto resource = MakeFromFile(path, lifetime, StreamDirectory::data, fault);
        if (!resource) return {};
        if (lifetime != StreamLifetime::dont_cache) {
            std::lock_guard lock(_pool_mutex);
            _pool[key] = ResourceEntry<Res>{resource, lifetime};
        }
        return resource;
    }

    // A new resource made from the path's file in `directory`, unpooled; nothing when there is
    // no file or it makes none, and `fault` says why. A file that does not decode leaves the
    // stream cache, so that the next ask reads it again (one put right since loads).
    std::shared_ptr<Res> MakeFromFile(const NFilepath& path, StreamLifetime lifetime, StreamDirectory directory,
                                      std::optional<LoadFault>& fault) {
        auto& loader = CStreamLoadMgr::GetInstance();
        auto stream = loader.get_stream(path, lifetime, directory);
        if (!stream) {
            fault = loader.UnreadFault(path, directory);
            return {};
        }
        auto resource = std::make_shared<Res>();
        if (resource->loadFromStream(stream)) return resource;
        loader.drop_cached_stream(path);
        fault = DecodeFaultOf(path, *resource);
        return {};
    }

    // Why a file that was read could not be made into `resource`: by its extension, unless the
    // manager's resource knows better.
    virtual LoadFault DecodeFaultOf(const NFilepath& path, const Res& /*resource*/) {
        return ResourceMgrDetail::DecodeFault(path, GetSupportedExtensions());
    }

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
    std::mutex _pool_mutex;
};

}  // namespace tdl
