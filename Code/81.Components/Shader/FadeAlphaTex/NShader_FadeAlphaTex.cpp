/*
 * Fades an object in or out over a set time, with an optional rule picture. Once the fields and
 * the program are set up, Update adds up the passed time, turns it into a progress from 0 to 1 and
 * moves a band of width `vague` along with it. The update that completes the fade calls OnFinish,
 * which lets a held parser go and, for a fade-out, destroys the target. A save keeps the passed
 * time, so a loaded fade goes on from where it stood.
 */
#include "81.Components/Shader/FadeAlphaTex/NShader_FadeAlphaTex.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>

#include "00.Core/CoreHelper.h"
#include "00.Core/VNState/SysVars.h"
#include "80.Obj/00/NObj.h"
#include "80.Obj/00/NState_Abstract.h"
#include "81.Components/Colour/CColour.h"
#include "81.Components/Shader/ShaderImages.h"
#include "88.Managers/ResourceMgrs/ShaderMgr/Shaders/FadeAlphaTex/NShader_FadeAlphaTexImpl.h"
#include "88.Managers/ResourceMgrs/TextureMgr/Texture.h"
#include "89.Misc/Helper_xml.h"
#include "90.Utility/Check/FailedCheck.h"
#include "90.Utility/Log/Log.h"
#include "Platform/Gl/Texture2D.h"

namespace tdl {

namespace {

constexpr const wchar_t* kFadeIn = L"vn_fadein_alpha";
constexpr const wchar_t* kFadeOut = L"vn_fadeout_alpha";

bool IsSkipping() { return CoreHelper::SysVars().sysTextReadMethod == TextReadMethod::skip; }

}  // namespace

std::shared_ptr<NShader_FadeAlphaTex> NShader_FadeAlphaTex::Create(const tstring& name, const wchar_t* failure,
                                                                   NObj* target, const tstring& mask, float vague,
                                                                   int duration, bool sync) {
    auto shader = std::make_shared<NShader_FadeAlphaTex>(name);
    if (shader->Init(target, mask, vague, duration, sync)) return shader;
    LogOrPrint(failure, LOG_ERROR);
    return nullptr;
}

std::shared_ptr<NShader_FadeAlphaTex> NShader_FadeAlphaTex::CreateFadein(NObj* target, const tstring& mask, float vague,
                                                                         int duration, bool sync) {
    return Create(kFadeIn, L"NShader_FadeAlphaTex CreateFadein failed", target, mask, vague, duration, sync);
}

std::shared_ptr<NShader_FadeAlphaTex> NShader_FadeAlphaTex::CreateFadeout(NObj* target, const tstring& mask,
                                                                          float vague, int duration, bool sync) {
    return Create(kFadeOut, L"NShader_FadeAlphaTex CreateFadeout failed", target, mask, vague, duration, sync);
}

bool NShader_FadeAlphaTex::Init(NObj* target, const tstring& mask, float vagueWidth, int duration, bool sync) {
    SetTarget(target);
    alpha_texture_name_in_images = mask;
    vague = vagueWidth;
    // Outside gameplay the duration is 0, which Progress reads as complete, so the first Update
    // ends the fade.
    duration_ms = CoreHelper::IsGameplayMode() ? static_cast<float>(duration) : 0.f;
    passed_ms = 0.f;
    // The line is checked here, but the hold is taken as the last step of Init, so a missing rule
    // picture or program does not leave a parser waiting for a shader that was thrown away.
    if (sync && !ParserHold::IsParsingSyncLine("Init")) return false;
    // An empty name means a fade without a rule picture and is fine; a name for which no picture
    // is found fails.
    if (!alpha_texture_name_in_images.empty()) {
        _rule = ShaderImage(alpha_texture_name_in_images);
        if (!_rule) return false;
        std::ignore = _rule->getTextureToRender();
    }
    if (!create_shader()) return false;
    if (sync) _hold.Take();
    return true;
}

const std::string& NShader_FadeAlphaTex::GetShaderFile(const tstring& name) {
    static const std::string none;
    if (name == kFadeIn) return NShader_FadeAlphaTexImpl::FadeInSource();
    if (name == kFadeOut) return NShader_FadeAlphaTexImpl::FadeOutSource();
    TDL_CHECK(false);
    return none;
}

bool NShader_FadeAlphaTex::create_shader() {
    const std::string& source = GetShaderFile(_name);
    // A name of no fade has no text to compile.
    if (source.empty()) return false;
    m_shaderfile = std::make_shared<NShader_FadeAlphaTexImpl>(_name, source);
    return true;
}

float NShader_FadeAlphaTex::Progress() const {
    // Written as a negation so that zero, a negative number and NaN all count as complete and do
    // not reach the division.
    if (!(duration_ms > 0.f)) return 1.f;
    // With a duration of 1000, 250 passed gives 0.25, and 1016 is cut to 1.
    return std::min(passed_ms / duration_ms, 1.f);
}

bool NShader_FadeAlphaTex::Update(float dt) {
    // The base's answer is dropped, so it cannot hold the fade back as it can the alpha mask; the
    // time below runs on regardless.
    std::ignore = NShader::Update(dt);
    // The first step counts for at most 1 ms, so a long frame at the start does not swallow part
    // of the fade: a delta of 200 gives 1, and a following 16 gives 17. While a paused owner sends
    // 0 the sum stays 0, and the limit still applies to the first real step.
    passed_ms += passed_ms == 0.f ? std::min(dt, 1.f) : dt;
    passed_ms = std::max(passed_ms, 0.f);
    // Done before the end is judged, so that the last update also moves the band to its final
    // place.
    UpdateShaderVars();
    const float p = Progress();
    // With a `vague` of 0 or more the first test means that the progress has reached 1: for 0.5 it
    // compares 1.5 * p with 1.5. Skip mode cuts a fade short if it has a target; one without a
    // target runs its full time.
    const bool finished =
        (vague + 1.f) * p >= vague + 1.f || !CoreHelper::IsGameplayMode() || (IsSkipping() && m_target != nullptr);
    if (finished) OnFinish();
    return finished;
}

void NShader_FadeAlphaTex::UpdateShaderVars() {
    // The band reaches from max - vague to max. With a `vague` of 0.5 it lies at -0.5 to 0 at the
    // start, at 0.25 to 0.75 halfway and at 1 to 1.5 at the end, so it crosses the whole range
    // from 0 to 1 and has left it when the fade is over.
    const float max = Progress() * (vague + 1.f);
    if (const auto* program = dynamic_cast<NShader_FadeAlphaTexImpl*>(m_shaderfile.get())) {
        program->SetBand(max - vague, max);
    }
    // A loaded shader has the name but no picture yet; this lookup supplies it at the first
    // update.
    if (!alpha_texture_name_in_images.empty()) _rule = ShaderImage(alpha_texture_name_in_images);
}

void NShader_FadeAlphaTex::BindTextures() const {
    if (!_rule) return;
    if (const auto* texture = _rule->getTextureToRender()) texture->Bind(NShader_FadeAlphaTexImpl::kRuleUnit);
}

void NShader_FadeAlphaTex::OnFinish() {
    // Comes before the early return, because a fade-in or a fade without a target may hold a
    // parser too.
    _hold.Release();
    if (!m_target || _name != kFadeOut) return;
    NState_Abstract& state = m_target->GetAbstractState();
    if (state.HasComponent<CColour>()) {
        CColour& colour = state.GetComponent<CColour>();
        CoreMath::Colour faded = colour.GetColour();
        // The alpha goes to 0 first, so the object is invisible should it still be drawn with this
        // state.
        faded.a = 0;
        colour.SetColour(faded);
    }
    std::ignore = m_target->Destroy();
}

pugi::xml_node NShader_FadeAlphaTex::SaveToData(pugi::xml_node& parent) const {
    pugi::xml_node node = parent.append_child("NShader_FadeAlphaTex");
    SaveBaseAttributes(node);
    NHelperXML::appendTextAttribute(node, "alpha_texture_name_in_images", alpha_texture_name_in_images);
    node.append_attribute("vague") = vague;
    node.append_attribute("duration_ms") = duration_ms;
    // With 400 of 1000 ms passed at the save, the loaded fade goes on at 0.4.
    node.append_attribute("passed_ms") = passed_ms;
    _hold.SaveTo(node);
    return node;
}

std::unique_ptr<NShader_FadeAlphaTex> NShader_FadeAlphaTex::CreateFromData(const pugi::xml_node& shader_node) {
    const bool own = std::string_view(shader_node.name()) == "NShader_FadeAlphaTex";
    if (!TDL_CHECK_AS(own, "tstring(shader_node.name()) == L\"NShader_FadeAlphaTex\"")) return nullptr;
    auto obj = std::make_unique<NShader_FadeAlphaTex>(NHelperXML::readTextAttribute(shader_node, "_name"));
    obj->ReadBaseAttributes(shader_node);
    obj->alpha_texture_name_in_images = NHelperXML::readTextAttribute(shader_node, "alpha_texture_name_in_images");
    obj->vague = shader_node.attribute("vague").as_float();
    obj->duration_ms = shader_node.attribute("duration_ms").as_float();
    obj->passed_ms = shader_node.attribute("passed_ms").as_float();
    obj->_hold.ReadFrom(shader_node);
    // The program is not saved but built again from the name, so a saved name that belongs to
    // neither fade makes the load give null.
    if (!TDL_CHECK(obj->create_shader())) return nullptr;
    return obj;
}

}  // namespace tdl
