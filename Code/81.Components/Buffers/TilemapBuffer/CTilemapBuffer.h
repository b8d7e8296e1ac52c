#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "81.Components/Component.h"
#include "88.Managers/BufferMgr/TileMapData.h"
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
class CTilemapBuffer : public CComponent, public TileMapData {
public:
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

    std::uint64_t getMemorySize() const { return 0; }

    std::vector<NFilepath> _tileset_filepaths;
    std::vector<tstring> _layer_names;
    NFilepath _filepath;

private:
    std::shared_ptr<CTilemapBufferImpl> _impl;
};

}  // namespace tdl
