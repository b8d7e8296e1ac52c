#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tdl {

class NObj;

// What the tile colliders need of the walk area's tile layer and of tile layers. The engine
// installs these queries at start-up (the tile maps live above the colliders); without them
// no walk area is a tile layer, so the commands that put colliders on its tiles refuse as
// they do for a walk area made from a model.
struct WalkAreaTileLayer {
    // The walk area, when it is a tile layer.
    struct Layer {
        std::shared_ptr<NObj> object;  // the layer object: the parent of tile colliders
        std::int32_t width_tiles = 0;  // the walk area's width in tiles
        std::int32_t tile_width = 0;   // the tile size of the layer's map, in pixels
        std::int32_t tile_height = 0;
    };

    // The walk area's tile layer; nothing without a walk area or when it is no tile layer.
    std::function<std::optional<Layer>()> walkAreaLayer;
    // The tile ids of a tile layer object, row by row (its record in its map's buffer; 0
    // for no tile); nothing when the layer has none.
    std::function<std::optional<std::vector<std::uint32_t>>(NObj& layer)> layerTileIds;

    // The process-wide queries; core thread only.
    static WalkAreaTileLayer& Installed();
};

}  // namespace tdl
