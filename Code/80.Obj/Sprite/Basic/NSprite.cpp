/*
 * Makes image objects from a file or from saved data and draws them through a sprite buffer. Both
 * ways in go through the state's sprite animation, which holds the picture; Create then sizes the
 * transform from it, while CreateFromData takes the state as InitFromData leaves it. Backgrounds
 * get an extra step in both that matches them to the viewport.
 */
#include "80.Obj/Sprite/Basic/NSprite.h"

#include <pugixml.hpp>

#include "00.Core/CoreHelper.h"
#include "80.Obj/Sprite/Basic/SpriteShape.h"
#include "81.Components/Buffers/CSpriteBuffer.h"
#include "81.Components/SpriteAnimation/CSpriteAnimationCtrl.h"
#include "89.Misc/HelperText.h"
#include "89.Misc/Helper_xml.h"
#include "90.Utility/Check/FailedCheck.h"

namespace tdl {

sSprite::sSprite() { SpriteShape::EmplacePictureComponents(*this, SpriteShape::Shaders::own); }

NSprite::NSprite(const NType& type, const tstring& name) : StateObj<sSprite>(type, name) {}

NSprite::~NSprite() = default;

std::shared_ptr<NSprite> NSprite::Create(const NType& type, const tstring& name, const tstring& image) {
    auto obj = std::make_shared<NSprite>(type, name);
    obj->_objState.trimToCurLine();
    if (!obj->CurrentState().GetComponent<CSpriteAnimationCtrl>().loadTextureFromFile(NHelper::removeQuotes(image))) {
        obj->Destroy();
        return nullptr;
    }
    // Comes before SizeToPicture, so that the size override is in place when the transform is
    // sized.
    if (type == NType::bg) obj->FitToBackbufferSize();
    SpriteShape::SizeToPicture(obj->CurrentState());
    obj->Update();
    return obj;
}

void NSprite::FitToBackbufferSize() {
    _objState.trimToCurLine();
    auto& animation = CurrentState().GetComponent<CSpriteAnimationCtrl>();
    const auto info = animation.GetCurrentTextureInfo();
    if (!info) return;
    const CoreMath::Vector2<int> backbuffer = CoreHelper::CoreVars().viewportSize;
    // One differing side is enough, and both sides are then replaced without keeping proportions:
    // a 1920x1080 picture in a 1280x1024 viewport gets 1280x1024.
    if (info->render_size.x != backbuffer.x || info->render_size.y != backbuffer.y) {
        animation._data.texture_render_size_override = backbuffer;
    }
}

void NSprite::Render() {
    if (!_buffer) _buffer = std::make_shared<CSpriteBuffer>();
    _buffer->Render(*this);
}

std::shared_ptr<NSprite> NSprite::CreateFromData(const pugi::xml_node& obj_node) {
    if (!TDL_CHECK_AS_IN(!obj_node.empty(), "obj_node", "CreateFromData")) return nullptr;
    const auto type = static_cast<NType>(obj_node.attribute("nType").as_int());
    auto obj = std::make_shared<NSprite>(type, NHelperXML::readTextAttribute(obj_node, "name"));
    if (!TDL_CHECK_AS_IN(obj->InitFromData(obj_node), "obj->InitFromData(obj_node)", "CreateFromData")) return nullptr;
    // The viewport may differ from the one in use at the save.
    if (type == NType::bg) obj->FitToBackbufferSize();
    return obj;
}

}  // namespace tdl
