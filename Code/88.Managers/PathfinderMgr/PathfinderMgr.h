#pragma once

#include <optional>

#include "90.Utility/Math/Vector2.h"
#include "90.Utility/Singleton/Singleton.h"

namespace tdl {

// The walk area the tile images and characters stand on, as far as they ask about it: is
// there one, and the size of its tiles in pixels.
//
// Seam: the walk area itself (a tile layer or model becoming the walk area, its objects,
// the path search and the tiles the tile objects occupy) comes with the tile maps. Until
// then the manager holds no walk-area object, only the tile size a test gives it. Core
// thread only.
class CPathfinderMgr : public CoreUtility::Singleton<CPathfinderMgr> {
public:
    CPathfinderMgr();
    ~CPathfinderMgr();
    CPathfinderMgr(const CPathfinderMgr&) = delete;
    CPathfinderMgr& operator=(const CPathfinderMgr&) = delete;

    // Whether a walk area exists.
    bool HasWalkAreaObj() const { return _tile_size.has_value(); }
    // The walk area's tile size in pixels; 0 without a walk area.
    int GetTileWidth() const { return _tile_size ? _tile_size->x : 0; }
    int GetTileHeight() const { return _tile_size ? _tile_size->y : 0; }

    // Test only, until walk areas are made from tile layers: a walk area with tiles of that
    // size, or (nothing) no walk area.
    void SetWalkAreaTileSizeForTest(std::optional<CoreMath::Vector2<int>> size) { _tile_size = size; }

private:
    std::optional<CoreMath::Vector2<int>> _tile_size;
};

}  // namespace tdl
