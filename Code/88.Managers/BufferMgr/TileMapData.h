#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "90.Utility/tstring.h"

namespace tdl {

class Texture;

// What a tile map's draw reads of the map: its size in tiles and the tile size, its tilesets
// with their pictures and animations, and its tile layers by name. The map component holds it
// as read from its file and advances the animation clocks.
struct TileMapData {
    struct TileAnimationFrame {
        std::int32_t tileid = 0;
        float duration_ms = 0.f;
    };

    struct TileAnimation {
        float total_ms = 0.f;
        float time_ms = 0.f;  // the position in the cycle
        std::vector<TileAnimationFrame> frames;
    };

    struct TilesetInfo {
        std::int32_t firstgid = 0;
        std::int32_t tileheight = 0;
        std::int32_t tilewidth = 0;
        std::int32_t imagewidth = 0;
        std::int32_t imageheight = 0;
        std::int32_t margin = 0;
        std::int32_t spacing = 0;
        std::int32_t columns = 0;
        std::int32_t tilecount = 0;
        // By local tile id (counted from 0 within the tileset).
        std::unordered_map<std::int32_t, TileAnimation> animations;
    };

    struct LayerInfo {
        std::vector<std::int32_t> data;  // global tile ids row by row from the top-left; 0 empty
        bool visible = false;
    };

    TileMapData();

    // The local tile a cell of the tileset shows: `local` itself, or for an animated tile
    // the first frame whose running sum of durations reaches the animation's clock.
    static std::int64_t ShownTile(const TilesetInfo& tileset, std::int64_t local);

    std::int32_t _width = 0;
    std::int32_t _height = 0;
    std::int32_t _tileheight = 0;
    std::int32_t _tilewidth = 0;
    std::map<std::int32_t, std::int32_t> _firstgid_to_tileset_filepath;
    std::vector<TilesetInfo> _tileset_infos;
    std::vector<std::shared_ptr<Texture>> _tileset_textures;
    std::unordered_map<tstring, LayerInfo> _layer_info;
};

}  // namespace tdl
