/*
 * Keeps two pictures, a mask and an optional overlay, that take turns in one sprite animation.
 * Create loads the overlay first and the mask last, so that the mask is the picture left in place.
 * Render swaps in what it has to draw through Hold and puts the mask back after the overlay. Both
 * names are kept as the animation reported them after loading, and a saved record goes through
 * Create again with those names.
 */
#include "80.Obj/Effects/Mask/NMask.h"

#include <pugixml.hpp>

#include "00.Core/CoreHelper.h"
#include "00.Core/CoreVars.h"
#include "00.Core/VNState/Entities.h"
#include "80.Obj/Camera/NCamera.h"
#include "80.Obj/Sprite/Basic/SpriteShape.h"
#include "81.Components/Buffers/CSpriteBuffer.h"
#include "81.Components/Renderable/CRenderable.h"
#include "81.Components/SpriteAnimation/CSpriteAnimationCtrl.h"
#include "81.Components/Transform/CTransform.h"
#include "89.Misc/Helper_xml.h"
#include "90.Utility/Check/FailedCheck.h"
#include "90.Utility/Foundation/WideFormat.h"
#include "90.Utility/Log/Log.h"

namespace tdl {

namespace {

bool LoadInto(CSpriteAnimationCtrl& animation, const tstring& picture) {
    if (animation.loadTextureFromFile(picture)) return true;
    LogOrPrint(fmt::format(L"could not load from: '{}'", picture), LOG_ERROR);
    return false;
}

}  // namespace

sMask::sMask() { SpriteShape::EmplacePictureComponents(*this, SpriteShape::Shaders::none); }

NMask::NMask(const tstring& name) : StateObj<sMask>(NType::mask, name), _buffer(std::make_shared<CSpriteBuffer>()) {}

NMask::~NMask() = default;

std::shared_ptr<NMask> NMask::Create(const tstring& name, const tstring& mask, const tstring& overlay) {
    auto obj = std::make_shared<NMask>(name);
    obj->_objState.trimToCurLine();
    sMask& state = obj->CurrentState();
    auto& animation = state.GetComponent<CSpriteAnimationCtrl>();
    if (!overlay.empty()) {
        if (!LoadInto(animation, overlay)) return nullptr;
        // The name has to be taken here, because loading the mask below replaces it in the
        // animation.
        obj->_overlay = animation.GetAnimName();
    }
    if (!LoadInto(animation, mask)) return nullptr;
    obj->_mask = animation.GetAnimName();
    state.GetComponent<CRenderable>()._camera_relationship = CameraRelationship::view_2d;
    return obj;
}

bool NMask::Hold(const tstring& picture, const char* expression) {
    auto& animation = CurrentState().GetComponent<CSpriteAnimationCtrl>();
    // A picture already in place is not loaded again, so the swaps in Render cost nothing when the
    // name does not change.
    if (animation.GetAnimName() == picture) return true;
    return TDL_CHECK_AS_IN(animation.loadTextureFromFile(picture), expression, "Render");
}

void NMask::Render() {
    _objState.trimToCurLine();
    // With the display off and no overlay, Render draws nothing and leaves the animation alone.
    if (CoreHelper::CoreVars().displayMasks) {
        if (!Hold(_mask, "animationctrl.loadTextureFromFile(mask_filepath_or_anim_name)")) return;
        // Drawn just before the camera, above everything it masks.
        NCamera* camera = CoreHelper::Entities().pCamera.get();
        // The depth is only borrowed for this draw: with the camera at 1000 the mask is drawn at
        // 999. The transform belongs to the object's state, so the old value has to go back
        // afterwards. Without a camera the mask keeps its own depth.
        CTransform& transform = CurrentState().GetComponent<CTransform>();
        const float r = transform.GetR();
        if (camera) transform.SetR(camera->GetObjComponent<CTransform>().GetCenterWorldR() - 1.f);
        _buffer->Render(*this);
        transform.SetR(r);
    }
    if (_overlay.empty()) return;
    if (!Hold(_overlay, "animationctrl.loadTextureFromFile(mask_overlay_filepath_or_anim_name)")) return;
    _buffer->Render(*this);
    // Without this the masked objects would be cut by the overlay's picture. The result is not
    // needed, as Hold reports its own failure and nothing follows.
    Hold(_mask, "animationctrl.loadTextureFromFile(mask_filepath_or_anim_name)");
}

pugi::xml_node NMask::SaveObjToData(pugi::xml_node& obj_node) {
    pugi::xml_node base = NObj::SaveObjToData(obj_node);
    pugi::xml_node properties = obj_node.append_child("properties");
    NHelperXML::appendTextAttribute(properties, "mask_filepath_or_anim_name", _mask);
    // With no overlay the name is empty, which Create takes as none.
    NHelperXML::appendTextAttribute(properties, "mask_overlay_filepath_or_anim_name", _overlay);
    return base;
}

std::shared_ptr<NMask> NMask::CreateFromData(const pugi::xml_node& obj_node) {
    if (!TDL_CHECK_AS_IN(!obj_node.empty(), "obj_node", "CreateFromData")) return nullptr;
    const pugi::xml_node properties = obj_node.child("properties");
    const tstring overlay = NHelperXML::readTextAttribute(properties, "mask_overlay_filepath_or_anim_name");
    const tstring mask = NHelperXML::readTextAttribute(properties, "mask_filepath_or_anim_name");
    auto obj = Create(NHelperXML::readTextAttribute(obj_node, "name"), mask, overlay);
    // Create has logged the picture it could not load, so no second message is given.
    if (!obj) return nullptr;
    if (!TDL_CHECK_AS_IN(obj->InitFromData(obj_node), "obj->InitFromData(obj_node)", "CreateFromData")) return nullptr;
    return obj;
}

}  // namespace tdl
