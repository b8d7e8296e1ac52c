#include "88.Managers/ResourceMgrs/TilemapBufferMgr/TilemapBufferMgr.h"

#include <vector>

namespace tdl {

CTilemapBufferMgr::CTilemapBufferMgr() { MapPoolRelease::Install(this); }

CTilemapBufferMgr::~CTilemapBufferMgr() {
    MapPoolRelease::Install(nullptr);
    printPool();
}

const CTilemapBufferMgr::Extensions& CTilemapBufferMgr::GetSupportedExtensions() {
    static const Extensions extensions;
    return extensions;
}

void CTilemapBufferMgr::UpdateAll() {
    // Taken out of the pool first: an update never reaches back into the pool, but a
    // background load may add an entry meanwhile.
    std::vector<std::shared_ptr<CTilemapBuffer>> maps;
    {
        std::lock_guard lock(_pool_mutex);
        maps.reserve(_pool.size());
        for (const auto& [path, entry] : _pool) maps.push_back(entry.resource);
    }
    for (const auto& map : maps) {
        if (map) map->Update();
    }
}

}  // namespace tdl
