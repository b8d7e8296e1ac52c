/*
 * Reads the walk time per tile from the system variables and turns it into whole milliseconds.
 */
#include "80.Obj/Sprite/TileSprite/TileWalk.h"

#include "00.Core/CoreHelper.h"
#include "00.Core/VNState/SysVars.h"
#include "89.Misc/HelperNumbers.h"

namespace tdl::TileWalk {

namespace {
// Used only while no system variables exist.
constexpr float kDefaultWalkMsPerTile = 100.f;
}  // namespace

std::int32_t WalkTimePerTileMs() {
    const float ms = CoreHelper::SysVars_Exists() ? CoreHelper::SysVars().default_walk_speed_ms_per_unit.getCurVal(true)
                                                  : kDefaultWalkMsPerTile;
    return NHelper::floatToInt32(ms);
}

}  // namespace tdl::TileWalk
