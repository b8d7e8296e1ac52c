/*
 * Draws one named layer of a map obtained through MapFile and gives access to its tile ids. Create
 * fails only for a missing map; the layer name is looked up when it is needed, so an unknown name
 * shows up as null from TileIds.
 */
#include "80.Obj/Tilemap/NTilelayer.h"

#include "80.Obj/00/SceneSide.h"
#include "80.Obj/Tilemap/MapFile.h"
#include "81.Components/Buffers/TilemapBuffer/CTilemapBuffer.h"
#include "90.Utility/Check/FailedCheck.h"

namespace tdl {

NTilelayer::NTilelayer(const tstring& name, const tstring& layer_name)
    : StateObj<sTilelayer>(NType::tilemap_layer, name), _layer_name(layer_name) {}

NTilelayer::~NTilelayer() = default;

std::shared_ptr<NTilelayer> NTilelayer::Create(const tstring& name, const tstring& file, const tstring& layer_name) {
    auto layer = std::make_shared<NTilelayer>(name, layer_name);
    layer->_objState.trimToCurLine();
    layer->_buffer = MapFile::Load(file);
    if (!layer->_buffer) return nullptr;
    return layer;
}

CTilemapBuffer* NTilelayer::Buffer() {
    if (!TDL_CHECK_AS_IN(_buffer != nullptr, "_buffer", "Buffer")) return nullptr;
    return _buffer.get();
}

// The result points into the map's own layer data, so it must not be kept beyond the map's
// lifetime.
const std::vector<std::int32_t>* NTilelayer::TileIds() {
    CTilemapBuffer* buffer = Buffer();
    if (!buffer) return nullptr;
    const auto found = buffer->_layer_info.find(_layer_name);
    return found == buffer->_layer_info.end() ? nullptr : &found->second.data;
}

void NTilelayer::Render() {
    if (!TDL_CHECK_AS_IN(_buffer != nullptr, "_buffer", "Render")) return;
    _buffer->RenderLayer(*this, _layer_name);
}

// The scene is told first, while the layer has not yet gone through the base release.
void NTilelayer::Release() {
    SceneSide::Installed().TileLayerReleased(*this);
    StateObj<sTilelayer>::Release();
}

}  // namespace tdl
