/*
 * Holds the single set of tile layer queries, created on first use.
 */
#include "88.Managers/ColliderMgr/WalkAreaTileLayer.h"

namespace tdl {

WalkAreaTileLayer& WalkAreaTileLayer::Installed() {
    static WalkAreaTileLayer queries;
    return queries;
}

}  // namespace tdl
