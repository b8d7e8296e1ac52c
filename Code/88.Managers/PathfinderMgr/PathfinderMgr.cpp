#include "88.Managers/PathfinderMgr/PathfinderMgr.h"

#include "80.Obj/00/ObjectSceneHooks.h"

namespace tdl {

CPathfinderMgr::CPathfinderMgr() {
    // Tile objects ask for the walk area's tiles when they are made.
    ObjectSceneHooks::Installed().walkAreaTileSize = []() -> std::optional<CoreMath::Vector2<int>> {
        if (!Exists()) return std::nullopt;
        const CPathfinderMgr& pathfinder = GetInstance();
        if (!pathfinder.HasWalkAreaObj()) return std::nullopt;
        return CoreMath::Vector2<int>{pathfinder.GetTileWidth(), pathfinder.GetTileHeight()};
    };
}

CPathfinderMgr::~CPathfinderMgr() { ObjectSceneHooks::Installed().walkAreaTileSize = nullptr; }

}  // namespace tdl
