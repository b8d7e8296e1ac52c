/*
 * Enlarges a picture while its corners keep their size, leaving the slicing to a shader program.
 * Create and CreateFromData fill the state, have FitsPicture check it against the loaded picture
 * and then call InitShader, which passes the result of UniformsFor to the program. Those settings
 * are computed only there, so a later change to the cuts, size or stretch type needs another
 * InitShader before it shows. Render adds the mask and draws, and relies on the program being
 * there already.
 */
#include "80.Obj/Effects/NineCG/NNineCG.h"

#include <pugixml.hpp>

#include <cmath>

#include "80.Obj/Sprite/Basic/SpriteShape.h"
#include "81.Components/Buffers/CSpriteBuffer.h"
#include "81.Components/Mask/CMask.h"
#include "81.Components/Shader/MaskStage/MaskLink.h"
#include "81.Components/SpriteAnimation/CSpriteAnimationCtrl.h"
#include "81.Components/Transform/CTransform.h"
#include "88.Managers/ResourceMgrs/ShaderMgr/ShaderMgr.h"
#include "88.Managers/ResourceMgrs/ShaderMgr/Shaders/NineCG/NShader_NineCGImpl.h"
#include "88.Managers/ResourceMgrs/TextureMgr/Texture.h"
#include "89.Misc/HelperText.h"
#include "89.Misc/Helper_xml.h"
#include "90.Utility/Check/FailedCheck.h"
#include "90.Utility/Foundation/WideFormat.h"
#include "90.Utility/Log/Log.h"

namespace tdl {

namespace {

using Size = CoreMath::Vector2<int>;

void LogInvalidInput() { LogOrPrint(L"invalid input", LOG_ERROR); }

// Both pairs must be positive and strictly rising, so each middle band is at least one pixel wide;
// RoundedUp and UniformsFor divide by that width. Cuts of 20 and 60 pass, 20 and 20 do not.
bool CutsInOrder(const Size& cut_x, const Size& cut_y) {
    return cut_x.x > 0 && cut_x.y > 0 && cut_y.x > 0 && cut_y.y > 0 && cut_x.x < cut_x.y && cut_y.x < cut_y.y;
}

// Gives a zero size when no texture is there; FitsPicture then refuses the state, because a
// positive cut lies beyond it.
Size PictureSize(sNineCG& state) {
    const auto info = state.GetComponent<CSpriteAnimationCtrl>().GetCurrentTextureInfo();
    return info && info->texture ? info->texture->getTextureSize() : Size{};
}

// The repeat mode draws whole copies of the middle band: the size grows to the next one.
int RoundedUp(int size, int texture, int band) {
    // A size of 250 for a texture of 100 and a band of 40 has 150 extra pixels, 30 past the last
    // whole copy, and becomes 250 - 30 + 40 = 260. The size must not be below the texture's, or
    // the remainder would be negative.
    const int rest = (size - texture) % band;
    return rest == 0 ? size : size - rest + band;
}

float Ratio(int part, int whole) { return static_cast<float>(part) / static_cast<float>(whole); }

}  // namespace

sNineCG::sNineCG() { SpriteShape::EmplacePictureComponents(*this, SpriteShape::Shaders::none); }

NNineCG::NNineCG(const tstring& name) : StateObj<sNineCG>(NType::nine_cg, name) {}

NNineCG::~NNineCG() = default;

bool NNineCG::FitsPicture() {
    sNineCG& state = CurrentState();
    if (!CutsInOrder(state.cut_x, state.cut_y)) {
        LogInvalidInput();
        return false;
    }
    const Size texture = PictureSize(state);
    // Testing the far cuts is enough, as the near ones are smaller. A far cut equal to the
    // picture's size passes and leaves no border on that side.
    if (state.cut_x.y > texture.x || state.cut_y.y > texture.y) {
        LogInvalidInput();
        return false;
    }
    if (state.start_size.x < texture.x || state.start_size.y < texture.y) {
        LogOrPrint(fmt::format(L"start_size: ({}, {}) cannot be less than texture_size: ({}, {})", state.start_size.x,
                               state.start_size.y, texture.x, texture.y),
                   LOG_ERROR);
        return false;
    }
    return true;
}

std::shared_ptr<NNineCG> NNineCG::Create(const tstring& name, int stretch, const tstring& image, const Size& cut_x,
                                         const Size& cut_y, const Size& start_size) {
    auto obj = std::make_shared<NNineCG>(name);
    obj->_objState.trimToCurLine();
    // Tested before the picture is loaded, so that bad cuts cost no loading. FitsPicture tests
    // them again because records reach it without passing here.
    if (!CutsInOrder(cut_x, cut_y)) {
        LogInvalidInput();
        return nullptr;
    }
    sNineCG& state = obj->CurrentState();
    auto& animation = state.GetComponent<CSpriteAnimationCtrl>();
    if (!animation.loadTextureFromFile(NHelper::removeQuotes(image))) return nullptr;
    state.stretch_type = stretch;
    state.start_size = start_size;
    state.cut_x = cut_x;
    state.cut_y = cut_y;
    // FitsPicture reads the cuts and size from the state, so they have to be stored first.
    if (!obj->FitsPicture()) return nullptr;
    const Size texture = PictureSize(state);
    // Rounding waits for the checks, which rule out an empty band and a size below the texture's.
    // The other modes keep the size as given.
    if (stretch == kRepeat) {
        state.start_size = {RoundedUp(start_size.x, texture.x, cut_x.y - cut_x.x),
                            RoundedUp(start_size.y, texture.y, cut_y.y - cut_y.x)};
    }
    // Takes the size after rounding, so that the quad and the program's settings agree; it is set
    // before SizeToPicture sizes the object.
    animation._data.texture_render_size_override = state.start_size;
    SpriteShape::SizeToPicture(state);
    obj->InitShader();
    obj->Update();
    return obj;
}

NineSliceUniforms NNineCG::UniformsFor(const sNineCG& state, const Size& texture) {
    const Size& S = state.start_size;
    const int w = texture.x, h = texture.y;
    // Counts the copies of the band in the drawn middle: the original one plus those that fit the
    // extra size. 160 extra pixels and a band of 40 give 4 + 1 = 5, and no extra size gives 1.
    const auto times = [](int extra, int band) { return std::round(Ratio(extra, band)) + 1.f; };
    NineSliceUniforms uniforms;
    uniforms.stretch_type = state.stretch_type;
    uniforms.original_times_in_extended_u = times(S.x - w, state.cut_x.y - state.cut_x.x);
    uniforms.original_times_in_extended_v = times(S.y - h, state.cut_y.y - state.cut_y.x);
    uniforms.x_cuts_u = {Ratio(state.cut_x.x, w), Ratio(state.cut_x.y, w)};
    // Cuts count from the top edge but v from the bottom, so each is taken from 1 and the pair
    // changes places to stay rising: 10 and 70 of 100 become 0.3 and 0.9.
    uniforms.y_cuts_v = {1.f - Ratio(state.cut_y.y, h), 1.f - Ratio(state.cut_y.x, h)};
    // The far cut moves out by the whole growth, which keeps the right border's width. With a
    // width of 100 drawn at 260 and cuts of 20 and 60, it lies at 260 - 100 + 60 = 220, and 40
    // pixels remain as in the source.
    uniforms.x_cuts_u_in_extended = {Ratio(state.cut_x.x, S.x), Ratio(S.x - w + state.cut_x.y, S.x)};
    uniforms.y_cuts_v_in_extended = {1.f - Ratio(S.y - h + state.cut_y.y, S.y), 1.f - Ratio(state.cut_y.x, S.y)};
    return uniforms;
}

bool NNineCG::InitShader() {
    _objState.trimToCurLine();
    sNineCG& state = CurrentState();
    // Where programs cannot be made the pointer stays null and the result is still true, so the
    // object can exist and be saved; Render then stops at its check.
    _program =
        CShaderMgr::CanMakePrograms() ? NShader_NineCGImpl::Create(UniformsFor(state, PictureSize(state))) : nullptr;
    return true;
}

void NNineCG::Update() {
    UpdateState();
    _objState.trimToCurLine();
}

void NNineCG::Render() {
    _objState.trimToCurLine();
    sNineCG& state = CurrentState();
    if (!_buffer) _buffer = std::make_shared<CSpriteBuffer>();
    if (!TDL_CHECK_AS_IN(_program != nullptr, "_shader", "Draw")) return;
    MaskLink::LoadNineSlice(*_program, *this, state.GetComponent<CMask>());
    _buffer->Render(*this, {_program.get()});
}

pugi::xml_node NNineCG::SaveObjToData(pugi::xml_node& obj_node) {
    pugi::xml_node base = NObj::SaveObjToData(obj_node);
    _objState.trimToCurLine();
    const sNineCG& state = CurrentState();
    pugi::xml_node properties = obj_node.append_child("properties");
    properties.append_attribute("stretch_type") = state.stretch_type;
    // This is the size after Create's rounding, so CreateFromData can use it without rounding
    // again.
    state.start_size.SaveToData(properties.append_child("start_size"));
    state.cut_x.SaveToData(properties.append_child("cut_x"));
    state.cut_y.SaveToData(properties.append_child("cut_y"));
    return base;
}

std::shared_ptr<NNineCG> NNineCG::CreateFromData(const pugi::xml_node& obj_node) {
    if (!TDL_CHECK_AS_IN(!obj_node.empty(), "obj_node", "CreateFromData")) return nullptr;
    auto obj = std::make_shared<NNineCG>(NHelperXML::readTextAttribute(obj_node, "name"));
    // This has to come before FitsPicture, which measures the picture: nothing else in this method
    // loads one.
    if (!TDL_CHECK_AS_IN(obj->InitFromData(obj_node), "obj->InitFromData(obj_node)", "CreateFromData")) return nullptr;
    obj->_objState.trimToCurLine();
    sNineCG& state = obj->CurrentState();
    const pugi::xml_node properties = obj_node.child("properties");
    state.stretch_type = properties.attribute("stretch_type").as_int();
    state.start_size.LoadFromData(properties.child("start_size"));
    state.cut_x.LoadFromData(properties.child("cut_x"));
    state.cut_y.LoadFromData(properties.child("cut_y"));
    // The program divides by the cut widths and the picture's size: a record that Create
    // would refuse makes no object.
    if (state.stretch_type < kStretch || state.stretch_type >= kStretchTypes) {
        LogInvalidInput();
        return nullptr;
    }
    if (!obj->FitsPicture() || !obj->InitShader()) return nullptr;
    return obj;
}

}  // namespace tdl
