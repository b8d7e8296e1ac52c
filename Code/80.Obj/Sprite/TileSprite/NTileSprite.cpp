/*
 * Makes, draws, saves and loads an image that stands on a tile. Create loads the picture first,
 * then sizes the object to it, and takes the walk time as the animation's length, so it needs a
 * walk area. CreateFromData skips these steps and relies on InitFromData for the object's content.
 */
#include "80.Obj/Sprite/TileSprite/NTileSprite.h"

#include <pugixml.hpp>

#include "80.Obj/00/SceneSide.h"
#include "80.Obj/Sprite/Basic/SpriteShape.h"
#include "80.Obj/Sprite/TileSprite/TileWalk.h"
#include "81.Components/Buffers/CSpriteBuffer.h"
#include "81.Components/SpriteAnimation/CSpriteAnimationCtrl.h"
#include "81.Components/TileConfiguration/CTileConfiguration.h"
#include "89.Misc/HelperText.h"
#include "89.Misc/Helper_xml.h"
#include "90.Utility/Check/FailedCheck.h"
#include "90.Utility/Log/Log.h"

namespace tdl {

sTileSprite::sTileSprite() { SpriteShape::EmplaceTileComponents(*this); }

NTileSprite::NTileSprite(const tstring& name) : StateObj<sTileSprite>(NType::tilemap_cg, name) {}

NTileSprite::~NTileSprite() = default;

std::shared_ptr<NTileSprite> NTileSprite::Create(const tstring& name, const tstring& filepath,
                                                 const CoreMath::Vector2<int>& offset_from_tile_center) {
    auto obj = std::make_shared<NTileSprite>(name);
    sTileSprite& state = obj->CurrentState();
    auto& animation = state.GetComponent<CSpriteAnimationCtrl>();
    // Quotes around the path are taken off before loading. On failure the object already exists,
    // so it is destroyed before nothing is returned.
    if (!animation.loadTextureFromFile(NHelper::removeQuotes(filepath))) {
        obj->Destroy();
        return nullptr;
    }
    state.GetComponent<CTileConfiguration>().offset_from_tile_center = offset_from_tile_center;
    // Has to follow the loading above, since the size is taken from the picture.
    SpriteShape::SizeToPicture(state);
    const auto tile = SceneSide::Installed().WalkAreaTileSize();
    if (!TDL_CHECK_AS_IN(tile.has_value(), "CPathfinderMgr::GetInstance().HasWalkAreaObj()", "Create")) {
        obj->Destroy();
        return nullptr;
    }
    if (tile->x != tile->y) LogOrPrint(L"tilelayer tile width != height. walk speeds may differ", LOG_WARNING);
    // A longer walk time slows the frames by the same factor, which keeps one pass through them
    // equal to one tile step.
    animation._data.frames_total_duration_ms_override = TileWalk::WalkTimePerTileMs();
    obj->Update();
    return obj;
}

void NTileSprite::Render() {
    // The buffer is made at the first drawing, so an object that is never drawn has none.
    if (!_buffer) _buffer = std::make_shared<CSpriteBuffer>();
    _buffer->Render(*this);
}

pugi::xml_node NTileSprite::SaveObjToData(pugi::xml_node& obj_node) {
    pugi::xml_node base = NObj::SaveObjToData(obj_node);
    // Left empty: the tile image has no values of its own to save beyond what the base class
    // writes.
    obj_node.append_child("properties");
    return base;
}

std::shared_ptr<NTileSprite> NTileSprite::CreateFromData(const pugi::xml_node& obj_node) {
    if (!TDL_CHECK_AS_IN(!obj_node.empty(), "obj_node", "CreateFromData")) return nullptr;
    auto obj = std::make_shared<NTileSprite>(NHelperXML::readTextAttribute(obj_node, "name"));
    if (!TDL_CHECK_AS_IN(obj->InitFromData(obj_node), "obj->InitFromData(obj_node)", "CreateFromData")) return nullptr;
    return obj;
}

}  // namespace tdl
