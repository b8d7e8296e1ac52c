#pragma once

#include "81.Components/Buffers/TilemapBuffer/CTilemapBuffer.h"
#include "88.Managers/ResourceMgrs/00/MapPoolRelease.h"
#include "88.Managers/ResourceMgrs/00/ResourceMgrAbstract.h"
#include "90.Utility/Singleton/Singleton.h"

namespace tdl {

// Shares every tile map by path: the map object and its layer objects hold one pooled
// CTilemapBuffer. Maps count nothing in the loaded-memory total. Installed as the map pool
// that the release of unused resources asks, for its life.
class CTilemapBufferMgr : public CResourceMgrAbstract<CTilemapBufferMgr, CTilemapBuffer>,
                          public CoreUtility::Singleton<CTilemapBufferMgr>,
                          public MapPoolRelease {
public:
    CTilemapBufferMgr();
    ~CTilemapBufferMgr() override;
    CTilemapBufferMgr(const CTilemapBufferMgr&) = delete;
    CTilemapBufferMgr& operator=(const CTilemapBufferMgr&) = delete;

    // The empty set: maps are not preloaded by extension.
    const Extensions& GetSupportedExtensions() override;

    void ReleaseUnusedMaps(bool force) override { ReleaseUnused(force); }

    // Advances the animated tiles of every pooled map, drawn or not. Core thread.
    void UpdateAll();
};

}  // namespace tdl
