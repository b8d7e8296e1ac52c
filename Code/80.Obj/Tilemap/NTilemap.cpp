/*
 * Builds a map object whose tile layers are separate child objects. Create loads the file for its
 * dimensions and layer names, then has NTilelayer load it again by the same name for each layer,
 * and gives the map and its layers the same pixel size. CreateFromData takes the other route and
 * leaves the rebuilding to InitFromData.
 */
#include "80.Obj/Tilemap/NTilemap.h"

#include <pugixml.hpp>

#include "80.Obj/Tilemap/MapFile.h"
#include "80.Obj/Tilemap/NTilelayer.h"
#include "81.Components/Buffers/TilemapBuffer/CTilemapBuffer.h"
#include "81.Components/Colour/CColour.h"
#include "81.Components/Node/CNode.h"
#include "81.Components/Playable/CPlayable.h"
#include "81.Components/Renderable/CRenderable.h"
#include "81.Components/Transform/CTransform.h"
#include "81.Components/Tween/CTweenCtrl.h"
#include "89.Misc/Helper_xml.h"
#include "90.Utility/Check/FailedCheck.h"

namespace tdl {

sTilemap::sTilemap() {
    EmplaceComponent<CPlayable>(PlayState::playing);
    EmplaceComponent<CTweenCtrl>();
    EmplaceComponent<CRenderable>();
    EmplaceComponent<CColour>();
    EmplaceComponent<CTransform>();
}

NTilemap::NTilemap(const tstring& name) : StateObj<sTilemap>(NType::tilemap, name) {}

NTilemap::~NTilemap() = default;

std::shared_ptr<NTilemap> NTilemap::Create(const tstring& name, const tstring& file, int step) {
    auto map = std::make_shared<NTilemap>(name);
    map->_objState.trimToCurLine();
    map->_buffer = MapFile::Load(file);
    if (!map->_buffer) return nullptr;
    const CTilemapBuffer& buffer = *map->_buffer;
    // One factor is widened before multiplying, so the product is formed in 64 bits: 100 tiles of
    // 32 pixels give 3200.
    const CoreMath::Vector2<float> size{
        static_cast<float>(static_cast<std::int64_t>(buffer._width) * buffer._tilewidth),
        static_cast<float>(static_cast<std::int64_t>(buffer._height) * buffer._tileheight)};
    sTilemap& state = map->CurrentState();
    int k = 0;
    for (const tstring& layerName : buffer._layer_names) {
        auto layer = NTilelayer::Create(name + L"_" + layerName, file, layerName);
        // A failure partway gives up the whole map, including the layers already attached, so a
        // caller does not receive a partial one.
        if (!layer) return nullptr;
        // The depth follows the order of the file's layer names: with a step of -10 the layers get
        // r = 0, -10, -20.
        layer->CurrentState().GetComponent<CTransform>().SetR(static_cast<float>(k) * static_cast<float>(step));
        if (!TDL_CHECK_AS_IN(state.GetComponent<CNode>().AddChild(layer),
                             "state.GetComponent<CNode>().AddChild(layer_obj)", "Create")) {
            return nullptr;
        }
        layer->CurrentState().GetComponent<CTransform>().SetSizeAndCenterOrigin(size);
        ++k;
    }
    state.GetComponent<CTransform>().SetSizeAndCenterOrigin(size);
    return map;
}

std::shared_ptr<NTilemap> NTilemap::CreateFromData(const pugi::xml_node& obj_node) {
    // Checked before the name is read from the node.
    if (!TDL_CHECK_AS_IN(!obj_node.empty(), "obj_node", "CreateFromData")) return nullptr;
    auto map = std::make_shared<NTilemap>(NHelperXML::readTextAttribute(obj_node, "name"));
    if (!TDL_CHECK_AS_IN(map->InitFromData(obj_node), "obj->InitFromData(obj_node)", "CreateFromData")) return nullptr;
    return map;
}

}  // namespace tdl
