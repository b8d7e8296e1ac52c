/*
 * Turns script lines into mask objects and mask settings. Making a mask checks the numbers, looks
 * up the name, fetches the images, then creates, places and adds the object, replacing the one
 * found under that name. Automatic application is kept as a pushed value in the system variables,
 * while direct application finds an existing mask and hands it to the CMask component of the
 * targets.
 */
#include <cmath>

#include "00.Core/CoreHelper.h"
#include "00.Core/VNState/SysVars.h"
#include "80.Obj/Effects/Mask/NMask.h"
#include "80.Obj/Sprite/Basic/SpriteShape.h"
#include "81.Components/Mask/CMask.h"
#include "81.Components/Renderable/CRenderable.h"
#include "81.Components/SpriteAnimation/CSpriteAnimationCtrl.h"
#include "87.CmdHandlers/CmdHandlerEffects.h"
#include "87.CmdHandlers/CmdHandlerImage_shared.h"
#include "87.CmdHandlers/CmdHandlerScript_shared.h"
#include "88.Managers/ObjMgr/ObjHelper.h"
#include "88.Managers/TweenMgr/TweenHelper.h"
#include "89.Misc/HelperNumbers.h"
#include "89.Misc/HelperText.h"
#include "89.Misc/HelperTokens.h"
#include "90.Utility/Foundation/WideFormat.h"
#include "90.Utility/Log/Log.h"

namespace tdl::NCommands {

namespace {

using ScriptShared::EvalText;

constexpr int kNameToken = 1;
constexpr int kMaskToken = 2;
constexpr int kFirstPlaceToken = 3;
constexpr int kOverlayToken = 6;
constexpr int kAfterOverlayToken = 7;

// Cuts toward zero, so "-3.7" gives -3, and a token that does not parse gives 0. The token must
// exist, since the index is not checked here.
float WholeAt(const ParseInfo& info, int index) {
    return std::trunc(NHelper::parseFloat(info.tokens[static_cast<std::size_t>(index)]).value_or(0.f));
}

// The suffix "2" on the command word itself picks the opposite rule, so no extra token is needed
// for it.
std::int32_t ApplyTypeOf(const ParseInfo& info) {
    return NHelper::endsWithSuffix2(info.tokens[0]) ? CMask::kShowWhereTransparent : CMask::kShowWhereOpaque;
}

}  // namespace

CommandResult Execute_mask(const ParseInfo& info) {
    if (!NHelper::checkTokensAreNumbers(info.tokens, {kFirstPlaceToken, kFirstPlaceToken + 1, kFirstPlaceToken + 2})) {
        return CommandResult::invalid_tokens;
    }
    const tstring name = EvalText(info.tokens[kNameToken]);
    const ObjSearchResult search = searchObjWithName(name, {NType::mask}, true);
    if (!search.is_valid_search) return CommandResult::failed_assumed_handled;
    // Token 6 can be an overlay or a camera option. If it parses as a camera option there is no
    // overlay, and the camera is read from token 6 instead of 7.
    const bool hasOverlay =
        info.tokens.size() > kOverlayToken && !CRenderable::ParseCameraRelationship(info.tokens, kOverlayToken).matched;
    const tstring overlay = hasOverlay ? EvalText(info.tokens[kOverlayToken]) : tstring();
    const tstring mask = EvalText(info.tokens[kMaskToken]);
    // Both images are requested before the mask is created, so a result from either fetch ends the
    // command with the old mask still in place. An absent overlay is an empty string and is
    // skipped.
    for (const tstring* image : {&mask, &overlay}) {
        if (image->empty()) continue;
        if (auto wait = ImageShared::FetchImage(info, *image)) return *wait;
    }
    const auto made = NMask::Create(name, mask, overlay);
    if (!made) return CommandResult::failed;
    const auto camera = ImageShared::CameraAt(info, hasOverlay ? kAfterOverlayToken : kOverlayToken);
    ImageShared::Place(*made, info, WholeAt(info, kFirstPlaceToken), WholeAt(info, kFirstPlaceToken + 1),
                       WholeAt(info, kFirstPlaceToken + 2), camera.value_or(CameraRelationship::view_2d));
    SpriteShape::SizeToPicture(made->GetAbstractState());
    return ImageShared::AddReplacing(made, search.foundEntity);
}

CommandResult Execute_autoApplyMask(const ParseInfo& info) {
    constexpr int kSwitchToken = 1, kMaskNameToken = 2;
    if (!NHelper::checkTokensAreBools(info.tokens, {kSwitchToken})) return CommandResult::invalid_tokens;
    const bool use = info.tokens[kSwitchToken] == L"true";
    // The name is needed only for switching on. This test comes before pushCurVal, so a rejected
    // line leaves the setting untouched.
    if (use && info.tokens.size() <= kMaskNameToken) return CommandResult::invalid_tokens;
    SysVars::AutoApplyMask& setting = CoreHelper::SysVars().autoApplyMask.pushCurVal();
    setting.use = use;
    if (!use) {
        setting.mask_name.clear();
        return CommandResult::success;
    }
    setting.mask_name = EvalText(info.tokens[kMaskNameToken]);
    setting.mask_inverse = NHelper::endsWithSuffix2(info.tokens[0]);
    return CommandResult::success;
}

CommandResult Execute_applyMask(const ParseInfo& info) {
    NHelper::TokenView tokens(info.tokens);
    const TweenHelper::TargetObjs targets = TweenHelper::getTargetObjs(tokens, false);
    // The mask name follows the target tokens: if targets.index is 1, it is token 2.
    const std::size_t maskToken = static_cast<std::size_t>(targets.index) + 1;
    if (maskToken >= tokens.size()) return CommandResult::invalid_tokens;
    const tstring maskName = EvalText(tokens[maskToken]);
    const ObjSearchResult search = searchObjWithName(maskName, {NType::mask}, true);
    if (!search.is_valid_search) return CommandResult::failed_assumed_handled;
    // A valid search can still find nothing. That suits a command that creates an object, but here
    // the mask must already exist.
    if (!search.foundEntity) {
        LogOrPrint(fmt::format(L"mask does not exist. name: '{}'", maskName), LOG_ERROR);
        return CommandResult::failed;
    }
    for (const auto& target : targets.objs) {
        NState_Abstract& state = target->GetAbstractState(NStateGetMethod::PUSH);
        if (!state.HasComponent<CMask>()) continue;
        // The first failure ends the loop, and targets handled before it keep the mask they were
        // given.
        if (!state.GetComponent<CMask>().ApplyMask(search.foundEntity, ApplyTypeOf(info))) return CommandResult::failed;
    }
    return CommandResult::success;
}

}  // namespace tdl::NCommands
