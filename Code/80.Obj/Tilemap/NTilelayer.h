#pragma once

#include <cstdint>
#include <vector>

#include <memory>

#include "80.Obj/Tilemap/NTilemap.h"

namespace tdl {

// The state of a tile layer: that of its map.
class sTilelayer : public sTilemap {};

// One tile layer of a map, a child of its map object, drawing its layer of the shared map.
// A tile layer can be the walk area; it hands the walk area back when it leaves the scene.
class NTilelayer : public StateObj<sTilelayer> {
public:
    NTilelayer(const tstring& name, const tstring& layer_name);
    ~NTilelayer() override;

    // The layer `layer_name` of the map file (resolved as NTilemap::Create does); none when
    // the map cannot be loaded (the pool has logged why).
    static std::shared_ptr<NTilelayer> Create(const tstring& name, const tstring& file, const tstring& layer_name);
    // A saved layer, its map read again from the saved path; none after a failed check
    // ("obj" when the map cannot be read).
    static std::shared_ptr<NTilelayer> CreateFromData(const pugi::xml_node& obj_node);

    // The map; null after the failed check "_buffer" when there is none.
    CTilemapBuffer* Buffer();
    // This layer's global tile ids in its map, row by row (0 for no tile); null without a map
    // or when the map has no layer of that name.
    const std::vector<std::int32_t>* TileIds();
    const tstring& LayerName() const { return _layer_name; }

    void Update() override { UpdateState(); }
    void Render() override;
    void Release() override;
    // The base's properties, then the map's path and the layer's name.
    pugi::xml_node SaveObjToData(pugi::xml_node& obj_node) override;

private:
    friend class NTilemap;

    tstring _layer_name;
    std::shared_ptr<CTilemapBuffer> _buffer;
};

}  // namespace tdl
