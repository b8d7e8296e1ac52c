/*
 * Blends an image object's picture into another one over a set time. Create makes a new transition
 * and CreateFromData a saved one; both get their program by the shader's name. From then on Update
 * moves passed_ms towards duration_ms, and UpdateShaderVars loads the fraction and looks up the
 * textures that BindTextures puts on their units. When the time is up, OnFinish hands the
 * destination to the object, drops the program and releases the parser hold.
 */
#include "81.Components/Shader/ImageTransition/NShader_ImageTransition.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

#include "00.Core/CoreHelper.h"
#include "00.Core/VNState/SysVars.h"
#include "80.Obj/00/NObj.h"
#include "80.Obj/00/NState_Abstract.h"
#include "81.Components/Shader/ObjectPictures.h"
#include "81.Components/Shader/ShaderImages.h"
#include "88.Managers/ResourceMgrs/ShaderMgr/Shaders/ImageTransition/NShader_ImageTransitionImpl.h"
#include "88.Managers/ResourceMgrs/TextureMgr/Texture.h"
#include "89.Misc/HelperNumbers.h"
#include "89.Misc/Helper_xml.h"
#include "90.Utility/Check/FailedCheck.h"
#include "90.Utility/Foundation/WideFormat.h"
#include "90.Utility/Log/Log.h"
#include "Platform/Gl/Texture2D.h"

namespace tdl {

namespace {

// These names choose the program and are also saved as "_name", so a saved element with a changed
// name would be refused on loading.
constexpr const wchar_t* kCrossFade = L"vn_imageTransition";
constexpr const wchar_t* kRuleWipe = L"vn_imageTransition_alpha";

// An animation's count token: an x and a number ("x3").
bool IsCountToken(const tstring& token) {
    return token.size() >= 2 && token.front() == L'x' && NHelper::checkStringIsNumber(token.substr(1));
}

// Clamps before the cast, since casting a double beyond the int32 range is undefined: 2147483647 +
// 16 stays at 2147483647.
std::int32_t Saturated(double value) {
    constexpr double kMax = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(std::clamp(value, -kMax, kMax));
}

// Without a texture, or without its GL texture, the unit keeps whatever was bound to it before.
void Bind(const std::shared_ptr<Texture>& texture, int unit) {
    if (!texture) return;
    if (const auto* gl = texture->getTextureToRender()) gl->Bind(static_cast<unsigned>(unit));
}

}  // namespace

std::shared_ptr<NShader_ImageTransition> NShader_ImageTransition::Create(NObj* target, const tstring& destination,
                                                                         const tstring& rule, std::int32_t duration,
                                                                         bool sync) {
    if (!TDL_CHECK(target)) return nullptr;
    const bool pictures = ObjectPictures::HoldsPictures(target->GetAbstractState());
    if (!TDL_CHECK_AS(pictures, "state.HasComponent<CSpriteAnimationCtrl>()")) return nullptr;
    auto shader = std::make_shared<NShader_ImageTransition>(rule.empty() ? kCrossFade : kRuleWipe);
    shader->SetTarget(target);
    shader->dest_texture_name_in_images = destination;
    shader->alpha_texture_name_in_images = rule;
    // Outside play the length is 0, so the first successful Update already ends the transition.
    shader->duration_ms = CoreHelper::IsGameplayMode() ? duration : 0;
    // Init comes before the hold is taken, so a transition that cannot be drawn never keeps the
    // parser waiting.
    if (!shader->Init()) return nullptr;
    if (sync) {
        if (!ParserHold::IsParsingSyncLine("Create")) return nullptr;
        shader->_hold.Take();
    }
    return shader;
}

const std::string& NShader_ImageTransition::GetShaderFile(const tstring& name) {
    // Gives the failing path something lasting to refer to; BuildProgram reads the empty text as
    // failure.
    static const std::string none;
    if (name == kCrossFade) return NShader_ImageTransitionImpl::CrossFadeSource();
    if (name == kRuleWipe) return NShader_ImageTransitionImpl::RuleSource();
    TDL_CHECK(false);
    return none;
}

std::shared_ptr<Texture> NShader_ImageTransition::DestinationTexture() const {
    const auto& animations = CoreHelper::SysVars().animResCache.getCurVal(true);
    const auto animation = animations.find(dest_texture_name_in_images);
    if (animation == animations.end()) return ShaderImage(dest_texture_name_in_images);
    const auto& tokens = animation->second.tokens;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        // Numbers are skipped at any place, a count only as the second token. The tokens "a",
        // "x3", "100" give "a", and "100", "x3", "a" give "a" too, while an "x3" in first place is
        // taken for an image name.
        if (NHelper::checkStringIsNumber(tokens[i]) || (i == 1 && IsCountToken(tokens[i]))) continue;
        return ShaderImage(tokens[i]);
    }
    return nullptr;
}

bool NShader_ImageTransition::BuildProgram() {
    const std::string& source = GetShaderFile(_name);
    if (source.empty()) return false;
    m_shaderfile = std::make_shared<NShader_ImageTransitionImpl>(_name, source);
    return true;
}

bool NShader_ImageTransition::Init() {
    if (!BuildProgram()) return false;
    const auto destination = DestinationTexture();
    if (!destination) return false;
    if (!TDL_CHECK(m_target)) return false;
    const auto texture_info = ObjectPictures::Current(m_target->GetAbstractState());
    if (!TDL_CHECK(texture_info)) return false;
    const auto from = texture_info->texture->getTextureSize();
    const auto to = destination->getTextureSize();
    // Compares the sizes of the textures themselves, not the size the picture is drawn at.
    if (from == to) return true;
    LogOrPrint(fmt::format(L"source texture size: {} x {} != dest texture size: {} x {}", from.x, from.y, to.x, to.y),
               LOG_ERROR);
    return false;
}

float NShader_ImageTransition::TimePassedFraction() const {
    // 250 of 1000 ms gives 0.25. With a length of 0 the division gives NaN or infinity, neither of
    // which is below 1, so the answer is 1.
    const float fraction = static_cast<float>(passed_ms) / static_cast<float>(duration_ms);
    return fraction < 1.f ? fraction : 1.f;
}

bool NShader_ImageTransition::Update(float dt) {
    // The base answers false while a named target is not found, and no time passes until it is.
    // Its true only means that the transition may go on, not that it has finished.
    if (!NShader::Update(dt)) return false;
    // While nothing has passed yet, a step counts for 1 ms at most, so a long first frame cannot
    // use up the transition. Fractions are cut off: frames of 16.7 ms bring passed_ms to 1, then
    // 17, then 33.
    const float step = passed_ms == 0 ? std::min(dt, 1.f) : dt;
    passed_ms = Saturated(static_cast<double>(passed_ms) + std::trunc(static_cast<double>(step)));
    if (!CoreHelper::IsGameplayMode() || CoreHelper::SysVars().sysTextReadMethod == TextReadMethod::skip) {
        // Goes past the end so that the test below finishes in this same update. The sum is made
        // in double, so the longest duration does not overflow.
        passed_ms = Saturated(static_cast<double>(duration_ms) + 1.0);
    }
    // Returns without loading uniforms, as OnFinish has just dropped the program.
    if (passed_ms >= duration_ms) {
        OnFinish();
        return true;
    }
    UpdateShaderVars();
    return false;
}

void NShader_ImageTransition::UpdateShaderVars() {
    if (!TDL_CHECK(m_target)) return;
    NState_Abstract& state = m_target->GetAbstractState();
    if (const auto* program = dynamic_cast<NShader_ImageTransitionImpl*>(m_shaderfile.get())) {
        program->SetTimePassedFraction(TimePassedFraction());
        program->SetColour(WorldColourOf(state));
    }
    const auto picture = ObjectPictures::Current(state);
    // The textures are looked up again at each update and held until the next, so BindTextures
    // draws with the picture the object showed at the last update.
    _original = picture ? picture->texture : nullptr;
    _destination = DestinationTexture();
    _rule = alpha_texture_name_in_images.empty() ? nullptr : ShaderImage(alpha_texture_name_in_images);
}

void NShader_ImageTransition::BindTextures() const {
    Bind(_original, NShader_ImageTransitionImpl::kOriginalUnit);
    Bind(_destination, NShader_ImageTransitionImpl::kDestinationUnit);
    Bind(_rule, NShader_ImageTransitionImpl::kRuleUnit);
}

void NShader_ImageTransition::OnFinish() {
    if (TDL_CHECK(m_target)) {
        // The destination becomes the object's own picture before the program goes. The hold below
        // is released even without a target, or the parser would wait on.
        ObjectPictures::Load(m_target->GetAbstractState(), dest_texture_name_in_images);
        m_shaderfile.reset();
    }
    _hold.Release();
}

pugi::xml_node NShader_ImageTransition::SaveToData(pugi::xml_node& parent) const {
    pugi::xml_node node = parent.append_child("NShader_ImageTransition");
    SaveBaseAttributes(node);
    NHelperXML::appendTextAttribute(node, "dest_texture_name_in_images", dest_texture_name_in_images);
    NHelperXML::appendTextAttribute(node, "alpha_texture_name_in_images", alpha_texture_name_in_images);
    // The duration is saved as Create settled it, and together with passed_ms it lets a loaded
    // transition go on from the same point.
    node.append_attribute("duration_ms") = duration_ms;
    node.append_attribute("passed_ms") = passed_ms;
    _hold.SaveTo(node);
    return node;
}

std::unique_ptr<NShader_ImageTransition> NShader_ImageTransition::CreateFromData(const pugi::xml_node& shader_node) {
    const bool own = std::string_view(shader_node.name()) == "NShader_ImageTransition";
    if (!TDL_CHECK_AS(own, "tstring(shader_node.name()) == L\"NShader_ImageTransition\"")) return nullptr;
    auto obj = std::make_unique<NShader_ImageTransition>(NHelperXML::readTextAttribute(shader_node, "_name"));
    obj->ReadBaseAttributes(shader_node);
    obj->dest_texture_name_in_images = NHelperXML::readTextAttribute(shader_node, "dest_texture_name_in_images");
    obj->alpha_texture_name_in_images = NHelperXML::readTextAttribute(shader_node, "alpha_texture_name_in_images");
    obj->duration_ms = shader_node.attribute("duration_ms").as_int();
    obj->passed_ms = shader_node.attribute("passed_ms").as_int();
    obj->_hold.ReadFrom(shader_node);
    // The target is found by name at the first update, so only the program is built here; a
    // name of no transition is refused before anything is compiled.
    if (!TDL_CHECK_AS(obj->BuildProgram(), "obj->Init()")) return nullptr;
    return obj;
}

}  // namespace tdl
