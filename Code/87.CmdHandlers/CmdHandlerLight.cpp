/*
 * Creates lights, switches lighting on or off for chosen models, and sets the global light mode.
 * Creation does its checks first (name search, numeric tokens, light limit), so a refused command
 * has built nothing. The new light gets its position and colour before ImageShared::AddReplacing
 * puts it in the scene in place of its namesake. The other two commands only write state: a flag
 * on each targeted model, and one system variable.
 */
#include "87.CmdHandlers/CmdHandlerLight.h"

#include "00.Core/CoreHelper.h"
#include "00.Core/VNState/SysVars.h"
#include "80.Obj/Lights/NLight.h"
#include "80.Obj/Model/NModel.h"
#include "81.Components/Colour/CColour.h"
#include "81.Components/Transform/CTransform.h"
#include "87.CmdHandlers/CmdHandlerImage_shared.h"
#include "87.CmdHandlers/CmdHandlerScript_shared.h"
#include "88.Managers/ObjMgr/ObjHelper.h"
#include "88.Managers/TweenMgr/TweenHelper.h"
#include "89.Misc/HelperTokens.h"
#include "90.Utility/Foundation/WideFormat.h"
#include "90.Utility/Log/Log.h"

namespace tdl::NCommands {

namespace {

// A light has no image token, so x, y and r each sit one place earlier than in the ImageShared
// layout.
constexpr int kNameToken = 1;
constexpr int kXToken = 2;
constexpr int kYToken = 3;
constexpr int kRToken = 4;
constexpr int kModeToken = 1;

}  // namespace

CommandResult Execute_light(const ParseInfo& info) {
    const tstring name = ScriptShared::EvalText(info.tokens[kNameToken]);
    const ObjSearchResult search = searchObjWithName(name, {NType::light}, true);
    if (!search.is_valid_search) return CommandResult::failed;
    if (!NHelper::checkTokensAreNumbers(info.tokens, {kXToken, kYToken, kRToken})) return CommandResult::invalid_tokens;
    // At the limit or past it (lights a save brought back are not counted on load), only a
    // light that replaces one of the same name may be made.
    const std::size_t lights = getObjsWithNType(NType::light).size();
    if (lights >= static_cast<std::size_t>(NLight::g_max_lights) && !search.foundEntity) {
        LogOrPrint(fmt::format(L"cannot create more than {} lights", NLight::g_max_lights), LOG_ERROR);
        return CommandResult::failed;
    }
    const auto made = NLight::Create(name);
    sLight& state = made->GetState(NStateGetMethod::PUSH);
    CTransform& transform = state.GetComponent<CTransform>();
    transform.SetXY({ImageShared::NumberAt(info, kXToken), ImageShared::NumberAt(info, kYToken)});
    transform.SetR(ImageShared::NumberAt(info, kRToken));
    // The alpha stands for the light's strength here: `light0` starts at 0, plain `light` at 255.
    state.GetComponent<CColour>().SetColour({255.f, 255.f, 255.f, ImageShared::StartAlpha(info)});
    return ImageShared::AddReplacing(made, search.foundEntity);
}

CommandResult Execute_lightApply(const ParseInfo& info) {
    NHelper::TokenView tokens(info.tokens);
    const TweenHelper::TargetObjs targets = TweenHelper::getTargetObjs(tokens, false);
    // The target list ends at targets.index, so the flag is the next token; both are counted in
    // the view that getTargetObjs was given.
    const int flag = targets.index + 1;
    if (!NHelper::checkTokensAreBools(tokens, {flag})) return CommandResult::invalid_tokens;
    const bool apply = tokens[static_cast<std::size_t>(flag)] == L"true";
    for (const auto& target : targets.objs) {
        // The cast yields null for a target that is no model, which leaves that target's state
        // without a push.
        if (auto* model = dynamic_cast<NModel*>(target.get()))
            model->GetState(NStateGetMethod::PUSH)._light_apply = apply;
    }
    return CommandResult::success;
}

CommandResult Execute_lightMode(const ParseInfo& info) {
    if (!NHelper::checkTokensAreNumbers(info.tokens, {kModeToken})) return CommandResult::invalid_tokens;
    CoreHelper::SysVars().light_mode.pushCurVal() = ScriptShared::LeadingInteger(info.tokens[kModeToken]);
    return CommandResult::success;
}

}  // namespace tdl::NCommands
