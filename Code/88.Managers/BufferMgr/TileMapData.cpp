/*
 * Sets up the layer table of a tile map and resolves which tile an animated cell shows at its
 * clock's position.
 */
#include "88.Managers/BufferMgr/TileMapData.h"

#include <limits>

namespace tdl {

namespace {
constexpr std::size_t kInitialBuckets = 8;
}

TileMapData::TileMapData() : _layer_info(kInitialBuckets) { _layer_info.max_load_factor(1.f); }

std::int64_t TileMapData::ShownTile(const TilesetInfo& tileset, std::int64_t local) {
    // Animations are keyed by 32-bit ids, so a wider id must not be narrowed into another tile's
    // key.
    if (local < std::numeric_limits<std::int32_t>::min() || local > std::numeric_limits<std::int32_t>::max()) {
        return local;
    }
    const auto found = tileset.animations.find(static_cast<std::int32_t>(local));
    if (found == tileset.animations.end()) return local;
    const TileAnimation& animation = found->second;
    float elapsed = 0.f;
    for (const TileAnimationFrame& frame : animation.frames) {
        // With two 100 ms frames, a clock at 100 gives the first and 150 the second.
        elapsed += frame.duration_ms;
        // A cycle of 0 ms leaves the clock not a number: no frame matches then.
        if (elapsed >= animation.time_ms) return frame.tileid;
    }
    return local;
}

}  // namespace tdl
