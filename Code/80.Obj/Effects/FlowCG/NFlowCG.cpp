/*
 * Scrolls a picture inside a quad that stays in place, by shifting its texture coordinates in a
 * shader program. Update adds the frame's step to the pixel offset through Scroll, and Render
 * converts that offset with ShaderOffset and gives it to the program before the buffer draws. The
 * offset is kept in the state in texture pixels, so it can be saved and loaded; the buffer and
 * program are made at the first Render that can have them.
 */
#include "80.Obj/Effects/FlowCG/NFlowCG.h"

#include <pugixml.hpp>

#include <cmath>

#include "80.Obj/00/SceneSide.h"
#include "80.Obj/Sprite/Basic/SpriteShape.h"
#include "81.Components/Buffers/CSpriteBuffer.h"
#include "81.Components/Playable/CPlayable.h"
#include "81.Components/SpriteAnimation/CSpriteAnimationCtrl.h"
#include "88.Managers/ResourceMgrs/ShaderMgr/ShaderMgr.h"
#include "88.Managers/ResourceMgrs/ShaderMgr/Shaders/FlowCG/NShader_FlowCGImpl.h"
#include "88.Managers/ResourceMgrs/TextureMgr/Texture.h"
#include "89.Misc/HelperText.h"
#include "89.Misc/Helper_xml.h"
#include "90.Utility/Check/FailedCheck.h"

namespace tdl {

namespace {

constexpr double kMsPerSecondFactor = 1000.0;

// The part of an offset past the texture's size is dropped, its sign kept.
float Wrapped(float offset, int limit) {
    // With a limit of 800, 805 becomes 5 and -805 becomes -5. A limit of 0, which stands for a
    // missing texture, returns the offset unchanged, since fmod by 0 would give NaN.
    const auto bound = static_cast<float>(limit);
    return std::fabs(offset) >= bound && limit > 0 ? std::fmod(offset, bound) : offset;
}

// An offset within (-size, size) as a texture coordinate in [0, 1).
float Fraction(float offset, int size) {
    // For a size of 800, 200 gives 0.25 and -200 gives (-200 + 800) / 800 = 0.75. Only one size is
    // added, so the offset has to be wrapped already.
    const auto whole = static_cast<float>(size);
    return offset < 0 ? (offset + whole) / whole : offset / whole;
}

}  // namespace

sFlowCG::sFlowCG() { SpriteShape::EmplacePictureComponents(*this, SpriteShape::Shaders::none); }

NFlowCG::NFlowCG(const tstring& name) : StateObj<sFlowCG>(NType::flow_cg, name) {}

NFlowCG::~NFlowCG() = default;

std::shared_ptr<NFlowCG> NFlowCG::Create(const tstring& name, const tstring& image) {
    auto obj = std::make_shared<NFlowCG>(name);
    obj->_objState.trimToCurLine();
    sFlowCG& state = obj->CurrentState();
    if (!state.GetComponent<CSpriteAnimationCtrl>().loadTextureFromFile(NHelper::removeQuotes(image))) {
        obj->Destroy();
        return nullptr;
    }
    // The size comes from the picture, so this has to follow the load.
    SpriteShape::SizeToPicture(state);
    obj->Update();
    return obj;
}

CoreMath::Vector2<int> NFlowCG::TextureSize() {
    // Without a texture the size is zero: Scroll then moves the offset without wrapping it, and
    // ShaderOffset returns zero.
    const auto info = CurrentState().GetComponent<CSpriteAnimationCtrl>().GetCurrentTextureInfo_Optional();
    return info && info->texture ? info->texture->getTextureSize() : CoreMath::Vector2<int>{};
}

void NFlowCG::Scroll(sFlowCG& state, const CoreMath::Vector2<int>& texture, double delta_ms) {
    // The speed is divided by the frame's time: a frame of no time would divide by 0.
    if (delta_ms <= 0) return;
    // A direction other than 0 counts as vertical.
    const bool vertical = state.direction != 0;
    float& offset = vertical ? state.offset_px.y : state.offset_px.x;
    offset = static_cast<float>(offset + state.move_units_per_second / (delta_ms * kMsPerSecondFactor));
    // Wrapping at each step keeps the offset small, so it loses no float precision in a long run,
    // and gives Fraction the range it needs.
    offset = Wrapped(offset, vertical ? texture.y : texture.x);
}

CoreMath::Vector2<float> NFlowCG::ShaderOffset(const sFlowCG& state, const CoreMath::Vector2<int>& texture) {
    // Guards the divisions in Fraction against a texture of no size.
    if (texture.x <= 0 || texture.y <= 0) return {};
    // Only x changes its sign: an x offset of 200 on a width of 800 gives 0.75, a y offset of 150
    // on a height of 600 gives 0.25.
    return {Fraction(-state.offset_px.x, texture.x), Fraction(state.offset_px.y, texture.y)};
}

void NFlowCG::Update() {
    UpdateState();
    _objState.trimToCurLine();
    sFlowCG& state = CurrentState();
    // The state has been updated by now, so a pause holds back only the scroll.
    if (state.GetComponent<CPlayable>().GetPlayState() == PlayState::paused) return;
    Scroll(state, TextureSize(), SceneSide::Installed().UpdateDeltaMs());
}

void NFlowCG::Render() {
    _objState.trimToCurLine();
    if (!_buffer) _buffer = std::make_shared<CSpriteBuffer>();
    // While programs cannot be made yet, the frame is skipped and the next Render tries again.
    if (!_program && CShaderMgr::CanMakePrograms()) _program = std::make_shared<NShader_FlowCGImpl>();
    if (!_program) return;
    const CoreMath::Vector2<float> offset = ShaderOffset(CurrentState(), TextureSize());
    _program->SetUvOffset({offset.x, offset.y});
    _buffer->Render(*this, {_program.get()});
}

pugi::xml_node NFlowCG::SaveObjToData(pugi::xml_node& obj_node) {
    pugi::xml_node base = NObj::SaveObjToData(obj_node);
    _objState.trimToCurLine();
    const sFlowCG& state = CurrentState();
    pugi::xml_node properties = obj_node.append_child("properties");
    properties.append_attribute("direction") = static_cast<int>(state.direction);
    properties.append_attribute("move_units_per_second") = state.move_units_per_second;
    state.offset_px.SaveToData(properties.append_child("offset_px"));
    return base;
}

std::shared_ptr<NFlowCG> NFlowCG::CreateFromData(const pugi::xml_node& obj_node) {
    if (!TDL_CHECK_AS_IN(!obj_node.empty(), "obj_node", "CreateFromData")) return nullptr;
    auto obj = std::make_shared<NFlowCG>(NHelperXML::readTextAttribute(obj_node, "name"));
    if (!TDL_CHECK_AS_IN(obj->InitFromData(obj_node), "obj->InitFromData(obj_node)", "CreateFromData")) return nullptr;
    obj->_objState.trimToCurLine();
    sFlowCG& state = obj->CurrentState();
    // A missing attribute reads as 0 in pugixml, so a record without these two loads as a
    // horizontal image at rest.
    const pugi::xml_node properties = obj_node.child("properties");
    state.direction = static_cast<std::int8_t>(properties.attribute("direction").as_int());
    state.move_units_per_second = properties.attribute("move_units_per_second").as_float();
    state.offset_px.LoadFromData(properties.child("offset_px"));
    return obj;
}

}  // namespace tdl
