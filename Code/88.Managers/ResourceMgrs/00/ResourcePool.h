#pragma once

#include <memory>
#include <mutex>
#include <unordered_map>

#include "88.Managers/ResourceMgrs/00/NFilepath.h"
#include "88.Managers/ResourceMgrs/00/StreamLoadTypes.h"
#include "90.Utility/tstring.h"

namespace tdl {

// One pooled resource: the pool's own reference and the lifetime it was loaded with.
template <class Res>
struct ResourceEntry {
    std::shared_ptr<Res> resource;
    StreamLifetime lifetime = StreamLifetime::temporary;
};

// A pool keyed by the canonical path text (NFilepath::GetText()).
template <class Res>
using ResourcePoolMap = std::unordered_map<tstring, ResourceEntry<Res>>;

// The operations on one pool and the mutex that guards it. Resources that an operation
// drops are destroyed under the mutex, so a resource's destructor must not call back into
// its own pool.
namespace ResourcePool {

void LogPoolEmpty();
void LogPoolEntry(const tstring& name, long useCount);

template <class Res>
void printPool(const ResourcePoolMap<Res>& pool, std::mutex& mutex) {
    std::lock_guard lock(mutex);
    if (pool.empty()) LogPoolEmpty();
    for (const auto& [name, entry] : pool) LogPoolEntry(name, entry.resource.use_count());
}

// Drops the entries that nothing but the pool holds; persistent ones only with `force`.
template <class Res>
void ReleaseUnused(ResourcePoolMap<Res>& pool, bool force, std::mutex& mutex) {
    std::lock_guard lock(mutex);
    for (auto it = pool.begin(); it != pool.end();) {
        const bool heldElsewhere = it->second.resource.use_count() > 1;
        const bool kept = heldElsewhere || (!force && it->second.lifetime == StreamLifetime::persistent);
        it = kept ? std::next(it) : pool.erase(it);
    }
}

// Drops the entry of exactly this path, when there is one; its holders keep the resource.
template <class Res>
void Erase(ResourcePoolMap<Res>& pool, const NFilepath& path, std::mutex& mutex) {
    std::lock_guard lock(mutex);
    pool.erase(path.GetText());
}

}  // namespace ResourcePool
}  // namespace tdl
