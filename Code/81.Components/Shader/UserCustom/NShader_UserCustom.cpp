/*
 * Runs a script-chosen fragment shader over an object and feeds it time and variables. Create and
 * CreateFromData both fill the fields first and then call Init, which reads the file and builds
 * the program. Each Update counts the elapsed milliseconds, releases a held parser once the
 * duration has passed and then passes the values on through UpdateShaderVars. The source text is
 * not saved, only its file name, so a loaded shader is built again from the file.
 */
#include "81.Components/Shader/UserCustom/NShader_UserCustom.h"

#include <pugixml.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "00.Core/CoreHelper.h"
#include "00.Core/VNState/SysVars.h"
#include "81.Components/Shader/ShaderImages.h"
#include "88.Managers/ResourceMgrs/00/StreamLoadMgr.h"
#include "88.Managers/ResourceMgrs/ShaderMgr/Shaders/UserCustom/NShader_UserCustomImpl.h"
#include "88.Managers/ResourceMgrs/TextureMgr/Texture.h"
#include "89.Misc/HelperNumbers.h"
#include "89.Misc/HelperRegex.h"
#include "89.Misc/HelperUtf8.h"
#include "89.Misc/Helper_xml.h"
#include "90.Utility/Check/FailedCheck.h"
#include "90.Utility/Foundation/WideFormat.h"
#include "90.Utility/Log/Log.h"

namespace tdl {

namespace {

// Takes an optional sign, digits and an optional fraction: "12", "-0.5" and "+3." match, ".5" and
// "1e3" do not and are treated as names. A failed match also counts as no number.
bool IsNumberVariable(const tstring& text) {
    static const platform::Regex number = *platform::Regex::Compile(L"((\\+|-)?[[:digit:]]+)(\\.(([[:digit:]]+)?))?");
    return NHelper::regexMatchesWhole(text, number).value_or(false);
}

// The value of a number variable; beyond the float range, the nearest float.
float NumberValue(const tstring& text) {
    std::string narrow = NHelper::wideToUtf8(text);
    // from_chars reads a minus sign but no plus sign; with the plus left in, "+3" would give 0.
    if (narrow.starts_with('+')) narrow.erase(0, 1);
    double value = 0;
    const auto [end, error] = std::from_chars(narrow.data(), narrow.data() + narrow.size(), value);
    constexpr double kLargest = std::numeric_limits<float>::max();
    if (error == std::errc::result_out_of_range) value = narrow.starts_with('-') ? -kLargest : kLargest;
    // A value can fit a double and still be too large for a float, so it is limited before the
    // cast.
    return static_cast<float>(std::clamp(value, -kLargest, kLargest));
}

// The image an animation entry draws first: the first token neither a number nor starting
// with x; empty when there is none.
tstring FirstImageOf(const SysVars::AnimResInfo& entry) {
    for (const auto& token : entry.tokens) {
        if (!token.starts_with(L'x') && !NHelper::checkStringIsNumber(token)) return token;
    }
    return {};
}

}  // namespace

std::shared_ptr<NShader_UserCustom> NShader_UserCustom::Create(NObj* target, const tstring& file,
                                                               const std::vector<tstring>& variables, int duration,
                                                               bool sync) {
    auto shader = std::make_shared<NShader_UserCustom>(file);
    shader->SetTarget(target);
    shader->_file = file;
    shader->_variables = variables;
    shader->_duration = duration;
    // Checked before Init, so a wrong script line costs no file access.
    if (sync && !ParserHold::IsParsingSyncLine("Create")) return nullptr;
    if (!shader->Init()) return nullptr;
    // Held only once the shader exists to let the parser go again.
    if (sync) shader->_hold.Take();
    return shader;
}

// Needs _file to be set, and _name for the program; both callers see to that before they call.
bool NShader_UserCustom::Init() {
    if (!CStreamLoadMgr::Exists()) return false;
    const NFilepath path = NFilepath::CreateFromScriptPath(L"Shaders/", _file);
    const auto stream =
        CStreamLoadMgr::GetInstance().get_stream(path, StreamLifetime::temporary, StreamDirectory::data);
    if (!stream) {
        LogOrPrint(fmt::format(L"shader file cannot be read: {}", _file), LOG_ERROR);
        return false;
    }
    if (stream->content().empty()) {
        LogOrPrint(fmt::format(L"shader file is empty: {}", _file), LOG_ERROR);
        return false;
    }
    m_shaderfile = NShader_UserCustomImpl::Create(_name, stream->content());
    return m_shaderfile != nullptr;
}

// A duration of 0 or less counts as fully passed, which also avoids a division by zero. With 250
// of 1000 ms elapsed the result is 0.25.
float NShader_UserCustom::TimePassedFraction() const {
    if (_duration <= 0) return 1.f;
    return std::min(static_cast<float>(_elapsed) / static_cast<float>(_duration), 1.f);
}

bool NShader_UserCustom::Update(float dt) {
    std::ignore = NShader::Update(dt);
    // Steps are cut to whole milliseconds, so a first step of 0.4 would count as 0. Raising it to
    // 1 makes the clock start, and a shader with duration 0 finishes in its first update: 1 > 0.
    if (_elapsed == 0) dt = std::max(dt, 1.f);
    // Past the end the count stops, so it cannot run out of range.
    if (_elapsed <= _duration) {
        const double step = std::clamp(std::trunc(static_cast<double>(dt)), 0.0,
                                       static_cast<double>(std::numeric_limits<std::int32_t>::max()));
        // The sum is made in double and limited to the int range before the cast, so a huge step
        // cannot overflow.
        _elapsed = static_cast<std::int32_t>(std::min(static_cast<double>(_elapsed) + step,
                                                      static_cast<double>(std::numeric_limits<std::int32_t>::max())));
    }
    bool ended = false;
    // Outside gameplay and while text is skipped, the shader jumps to its end and the parser goes
    // on at once.
    if (!CoreHelper::IsGameplayMode() || CoreHelper::SysVars().sysTextReadMethod == TextReadMethod::skip) {
        _elapsed = _duration;
        ended = true;
    }
    // With a duration of 500, an elapsed time of exactly 500 does not finish yet; the next whole
    // step does. Later updates call OnFinish again, so it must bear repeated calls.
    if (ended || _elapsed > _duration) OnFinish();
    UpdateShaderVars();
    return false;
}

void NShader_UserCustom::UpdateShaderVars() {
    auto* program = dynamic_cast<NShader_UserCustomImpl*>(m_shaderfile.get());
    if (!program) return;
    program->SetTimePassedFraction(TimePassedFraction());
    std::vector<std::shared_ptr<Texture>> images;
    const auto& animations = CoreHelper::SysVars().animResCache.getCurVal(true);
    for (std::size_t i = 0; i < _variables.size(); ++i) {
        const tstring& variable = _variables[i];
        if (IsNumberVariable(variable)) {
            // The uniform is numbered by the place in the whole list, images included: for "1.5",
            // an image name and "2", var0 and var2 are set and there is no var1.
            program->SetFloat("var" + std::to_string(i), NumberValue(variable));
            continue;
        }
        const auto animation = animations.find(variable);
        tstring image = variable;
        const wchar_t* missing = L"ERROR. (ApplyShaderVars) texture does not exist:{}";
        // A name found among the script's animations stands for that animation's first image; an
        // animation without an image is skipped.
        if (animation != animations.end()) {
            image = FirstImageOf(animation->second);
            if (image.empty()) continue;
            missing = L"ERROR. (ApplyShaderVars) texture does not exist:{} \n";
        }
        auto texture = ShaderImage(image);
        if (!texture) {
            LogOrPrint(fmt::format(fmt::runtime(missing), variable), LOG_ERROR);
            // The first texture that is missing ends the pass, so variables after it are not set
            // in this call.
            break;
        }
        std::ignore = texture->getTextureToRender();
        images.push_back(std::move(texture));
    }
    // Replaced only after the new list is complete, so a texture in both lists keeps an owner
    // throughout.
    _images = std::move(images);
}

pugi::xml_node NShader_UserCustom::SaveToData(pugi::xml_node& parent) const {
    pugi::xml_node node = parent.append_child("NShader_UserCustom");
    SaveBaseAttributes(node);
    NHelperXML::appendTextAttribute(node, "shader_filename_in_shaders", _file);
    pugi::xml_node variables = node.append_child("shader_vars");
    for (const auto& variable : _variables) {
        pugi::xml_node value = variables.append_child("val");
        NHelperXML::appendTextAttribute(value, "val", variable);
    }
    node.append_attribute("duration_ms") = _duration;
    node.append_attribute("passed_ms") = _elapsed;
    _hold.SaveTo(node);
    return node;
}

std::unique_ptr<NShader_UserCustom> NShader_UserCustom::CreateFromData(const pugi::xml_node& shader_node) {
    const bool own = std::string_view(shader_node.name()) == "NShader_UserCustom";
    if (!TDL_CHECK_AS(own, "tstring(shader_node.name()) == L\"NShader_UserCustom\"")) return nullptr;
    auto obj = std::make_unique<NShader_UserCustom>(NHelperXML::readTextAttribute(shader_node, "_name"));
    obj->ReadBaseAttributes(shader_node);
    obj->_file = NHelperXML::readTextAttribute(shader_node, "shader_filename_in_shaders");
    // The order of the children must be kept, because the position of a value decides its
    // uniform's name.
    for (const pugi::xml_node& value : shader_node.child("shader_vars").children()) {
        obj->_variables.push_back(NHelperXML::readTextAttribute(value, "val"));
    }
    obj->_duration = shader_node.attribute("duration_ms").as_int();
    obj->_elapsed = shader_node.attribute("passed_ms").as_int();
    obj->_hold.ReadFrom(shader_node);
    // Comes last because it needs the file name read above.
    if (!TDL_CHECK(obj->Init())) return nullptr;
    return obj;
}

}  // namespace tdl
