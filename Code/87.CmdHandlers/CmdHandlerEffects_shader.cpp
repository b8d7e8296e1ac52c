#include <optional>
#include <vector>

#include "00.Core/CoreHelper.h"
#include "00.Core/VNState/SysVars.h"
#include "80.Obj/00/NObj.h"
#include "81.Components/Shader/CShaderCtrl.h"
#include "81.Components/Shader/UserCustom/NShader_UserCustom.h"
#include "87.CmdHandlers/CmdHandlerEffects.h"
#include "87.CmdHandlers/CmdHandlerScript_shared.h"
#include "88.Managers/CommandMgr/CommandHelper.h"
#include "88.Managers/ResourceMgrs/00/StreamLoadMgr.h"
#include "88.Managers/ResourceMgrs/TextureMgr/TextureMgr.h"
#include "88.Managers/TweenMgr/TweenHelper.h"
#include "89.Misc/HelperNumbers.h"
#include "89.Misc/HelperTime.h"
#include "89.Misc/HelperTokens.h"
#include "90.Utility/Log/Log.h"
#include "Platform/Time/SteadyClock.h"

namespace tdl::NCommands {

namespace {

using ScriptShared::EvalText;

const tstring kShadersFolder = L"Shaders/";
const tstring kImagesFolder = L"Images/";

// The settings of a user shader from the token of its name on: the name, an optional
// duration, and the variables after it (a duration token that is no number is passed over).
struct ShaderLine {
    tstring name;
    int duration = 0;
    std::vector<tstring> variables;
};

ShaderLine ShaderLineAt(NHelper::TokenView tokens, std::size_t nameToken) {
    ShaderLine line;
    line.name = EvalText(tokens[nameToken]);
    const std::size_t durationToken = nameToken + 1;
    if (NHelper::checkTokensAreNumbers(tokens, {static_cast<int>(durationToken)})) {
        line.duration = ScriptShared::LeadingInteger(tokens[durationToken]);
    }
    if (durationToken + 1 < tokens.size()) {
        line.variables.assign(tokens.begin() + static_cast<std::ptrdiff_t>(durationToken + 1), tokens.end());
    }
    return line;
}

// For a script line, the background read of the shader file: none to go on, else 19 or 12.
std::optional<CommandResult> FetchShader(const ParseInfo& info, const tstring& name) {
    if (info.parse_type != ParseType::own_script) return std::nullopt;
    return CStreamLoadMgr::TriggerFetchResources_ForCommand({NFilepath::CreateFromScriptPath(kShadersFolder, name)},
                                                            StreamLifetime::temporary, StreamDirectory::data);
}

NFilepath TexturePath(const ParseInfo& info) {
    constexpr int kTextureNameToken = 1;
    return NFilepath::CreateFromScriptPath(kImagesFolder, EvalText(info.tokens[kTextureNameToken]));
}

// Makes the texture from the recipe and keeps the recipe at the current line, so that the
// texture manager can make it again; 12 when no texture came of it.
CommandResult CreateCustomTexture(const NFilepath& path, const std::vector<tstring>& recipe) {
    if (!CTextureMgr::Exists() ||
        !CTextureMgr::GetInstance().CreateTdlCustomTexture(path, recipe, StreamLifetime::temporary)) {
        return CommandResult::failed;
    }
    CoreHelper::SysVars().customTextures.pushCurVal()[path.GetText()] = recipe;
    return CommandResult::success;
}

// A user shader per target that has a shader control, replacing its shaders or added to
// them; the word "none" in place of the shader, when `none` allows it, takes every shader
// away. A shader that cannot be made leaves its target as it was (a sync line does not wait
// for it).
CommandResult ApplyUserShaders(const ParseInfo& info, bool replace) {
    NHelper::TokenView tokens(info.tokens);
    const TweenHelper::TargetObjs targets = TweenHelper::getTargetObjs(tokens, false);
    const std::size_t nameToken = static_cast<std::size_t>(targets.index) + 1;
    if (nameToken >= tokens.size()) return CommandResult::invalid_tokens;
    const ShaderLine line = ShaderLineAt(tokens, nameToken);
    if (replace && isCmdOption(line.name, L"none")) {
        for (const auto& target : targets.objs) {
            NState_Abstract& state = target->GetAbstractState(NStateGetMethod::PUSH);
            if (state.HasComponent<CShaderCtrl>()) state.GetComponent<CShaderCtrl>().ClearShaders();
        }
        return CommandResult::success;
    }
    if (auto wait = FetchShader(info, line.name)) return *wait;
    for (const auto& target : targets.objs) {
        NState_Abstract& state = target->GetAbstractState(NStateGetMethod::PUSH);
        if (!state.HasComponent<CShaderCtrl>()) continue;
        const auto shader = NShader_UserCustom::Create(target.get(), line.name, line.variables, line.duration,
                                                       TweenHelper::isSyncCmd());
        CShaderCtrl& control = state.GetComponent<CShaderCtrl>();
        if (replace) {
            control.SetShader(shader);
        } else {
            control.AddShader(shader);
        }
    }
    return CommandResult::success;
}

}  // namespace

CommandResult Execute_shaderEffect(const ParseInfo& info) { return ApplyUserShaders(info, true); }

CommandResult Execute_shaderEffectAdd(const ParseInfo& info) { return ApplyUserShaders(info, false); }

CommandResult Execute_shaderEffectAuto(const ParseInfo& info) {
    constexpr int kMinToken = 1, kMaxToken = 2, kNameToken = 3;
    SysVars& vars = CoreHelper::SysVars();
    if (isCmdOption(info.tokens[kMinToken], L"none")) {
        vars.shader_auto_applied.pushCurVal() = SysVars::AutoShader{};
        return CommandResult::success;
    }
    if (vars.object_sort_by_camera_z.getCurVal(true)) {
        LogOrPrint(L"cannot use shaderEffectAuto when object_sort_by_camera_z true", LOG_ERROR);
        return CommandResult::failed;
    }
    if (!NHelper::checkTokensAreNumbers(info.tokens, {kMinToken, kMaxToken}) || info.tokens.size() <= kNameToken) {
        return CommandResult::invalid_tokens;
    }
    const ShaderLine line = ShaderLineAt(info.tokens, kNameToken);
    if (line.name.empty()) {
        vars.shader_auto_applied.pushCurVal() = SysVars::AutoShader{};
        return CommandResult::invalid_tokens;
    }
    if (auto wait = FetchShader(info, line.name)) return *wait;
    auto shader = NShader_UserCustom::Create(nullptr, line.name, line.variables, line.duration, false);
    if (!shader) {
        LogOrPrint(L"Execute_shaderEffectAuto failed", LOG_ERROR);
        return CommandResult::failed;
    }
    vars.shader_auto_applied.pushCurVal() = {ScriptShared::LeadingInteger(info.tokens[kMinToken]),
                                             ScriptShared::LeadingInteger(info.tokens[kMaxToken]), std::move(shader)};
    return CommandResult::success;
}

CommandResult Execute_textureCreate(const ParseInfo& info) {
    constexpr std::size_t kBaseToken = 2, kStride = 3;
    const std::int64_t start = platform::SteadyNowNs();
    const NFilepath path = TexturePath(info);
    const std::vector<tstring> recipe(info.tokens.begin() + kBaseToken, info.tokens.end());
    if (info.parse_type == ParseType::own_script && CTextureMgr::Exists()) {
        for (std::size_t t = kBaseToken; t < info.tokens.size(); t += t == kBaseToken ? 1 : kStride) {
            const auto wait = CTextureMgr::GetInstance().TriggerFetchResource_IfNeeded(EvalText(info.tokens[t]),
                                                                                       StreamLifetime::temporary);
            if (wait) return *wait;
        }
    }
    const CommandResult result = CreateCustomTexture(path, recipe);
    if (result == CommandResult::success) {
        NHelper::CalcTimePassed(start, L"[Execute_textureCreate: " + info.tokens[1] + L"]");
    }
    return result;
}

CommandResult Execute_textureCreateRect(const ParseInfo& info) {
    return CreateCustomTexture(TexturePath(info), info.tokens);
}

}  // namespace tdl::NCommands
