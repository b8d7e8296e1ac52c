#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "81.Components/Component.h"
#include "88.Managers/ResourceMgrs/00/NFilepath.h"
#include "90.Utility/tstring.h"

namespace tdl {

class CTilemapBufferImpl;
class NObj;
class NStream;
class Texture;

// One tile map made in the Tiled editor (orthogonal, finite, tilesets embedded with one
// image each): its tilesets and their textures, its tile layers and the clock of its
// animated tiles. Pooled by path and shared by the map object and its layer objects;
// every layer draws through it. Copies share the textures and the GPU side.
class CTilemapBuffer : public CComponent {
public:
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

    CTilemapBuffer();
    CTilemapBuffer(const CTilemapBuffer&) = default;
    ~CTilemapBuffer() override;

    void Clone(std::unique_ptr<CComponent>& out) const override;
    // Advances every animated tile by the frame's update time, wrapping at its cycle.
    void Update() override;

    // Reads the map; false when any part of it is refused (the loader's own messages name
    // the cause where it has one; a refused map may be half read). Every size the drawing
    // divides by or multiplies is at least 1 and fits 32 bits once accepted.
    bool loadFromStream(const std::shared_ptr<NStream>& stream);
    // The same with the tileset pictures taken from `textureOf` (none: the map is refused)
    // instead of the texture pool.
    using TextureSource = std::function<std::shared_ptr<Texture>(const NFilepath& path)>;
    bool loadFromStream(const std::shared_ptr<NStream>& stream, const TextureSource& textureOf);

    // Draws the layer `name` for the layer object, alpha-blended whatever the object's own
    // blend mode, then restores the render manager's default.
    void RenderLayer(NObj& layer, const tstring& name);

    // The local tile a cell of the tileset shows: `local` itself, or for an animated tile
    // the first frame whose running sum of durations reaches the animation's clock.
    static std::int64_t ShownTile(const TilesetInfo& tileset, std::int64_t local);

    std::uint64_t getMemorySize() const { return 0; }

    std::int32_t _width = 0;
    std::int32_t _height = 0;
    std::int32_t _tileheight = 0;
    std::int32_t _tilewidth = 0;
    std::vector<NFilepath> _tileset_filepaths;
    std::map<std::int32_t, std::int32_t> _firstgid_to_tileset_filepath;
    std::vector<TilesetInfo> _tileset_infos;
    std::vector<std::shared_ptr<Texture>> _tileset_textures;
    std::unordered_map<tstring, LayerInfo> _layer_info;
    std::vector<tstring> _layer_names;
    NFilepath _filepath;

private:
    std::shared_ptr<CTilemapBufferImpl> _impl;
};

}  // namespace tdl
