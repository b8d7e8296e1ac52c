#pragma once

#include <cstdint>

// What the tile image and the tile character share of walking on tiles.
namespace tdl::TileWalk {

// The system's walk time per tile at the current line, cut toward zero to whole
// milliseconds (100.0 by default; 0.5 gives 0, with which untimed tile walks are refused).
std::int32_t WalkTimePerTileMs();

}  // namespace tdl::TileWalk
