/*
 * Creates a trackbar from one line, or replaces the one that has the same name. The line names up
 * to three images, then gives a fixed block of values, then options, and ends with the command for
 * release. Since the number of images varies, the block is located first and its values are read
 * by offset. Images are checked and fetched before the object is built, so a line that stops early
 * leaves an existing trackbar in place.
 */
#include "00.Core/VNState/LineMacroOrder.h"
#include "80.Obj/UI/Trackbar/NTrackbar.h"
#include "81.Components/Clickable/CClickable.h"
#include "81.Components/Renderable/CRenderable.h"
#include "87.CmdHandlers/CmdHandlerImage_shared.h"
#include "87.CmdHandlers/CmdHandlerScript_shared.h"
#include "87.CmdHandlers/CmdHandlerUI.h"
#include "87.CmdHandlers/CmdHandlerUI_shared.h"
#include "88.Managers/CommandMgr/CommandHelper.h"
#include "88.Managers/ObjMgr/ObjHelper.h"
#include "88.Managers/ParserMgr/ParseHandler.h"
#include "89.Misc/HelperNumbers.h"
#include "89.Misc/HelperTokens.h"

// Creating trackbars.

namespace tdl::NCommands {

namespace {

using ScriptShared::EvalText;
using ScriptShared::LeadingInteger;
using namespace UIShared;

// Images can fill tokens 2, 3 and 4; token 5 is the last place where the x value can stand.
constexpr int kFirstImageToken = 2;
constexpr int kAfterImageTokens = 5;
// Offsets from the x token.
constexpr int kY = 1;
constexpr int kR = 2;
// This token is compared with `horizontal`; any other text gives the other direction and no error.
constexpr int kDirection = 3;
constexpr int kLength = 4;
// Handed to the trackbar as written, without evaluation, since the trackbar needs the variable's
// name and not its value.
constexpr int kVariable = 5;
constexpr int kRangeStart = 6;
constexpr int kRangeEnd = 7;
// Options and command share the tail of the line from here on.
constexpr int kOptions = 8;

}  // namespace

CommandResult Execute_trackbar(const ParseInfo& info) {
    const auto& tokens = info.tokens;
    const tstring name = EvalText(tokens[1]);
    const ObjSearchResult search = searchObjWithName(name, {NType::trackbar}, true);
    if (!search.is_valid_search) return CommandResult::failed;

    UIBasicRes resources = UIBasicRes::CopyWithFallbacks(DefaultResources());
    tstring* images[] = {&resources.image_untouched, &resources.image_touched, &resources.image_clicked};
    int i = kFirstImageToken;
    // The first number ends the images and marks x. With one image, as in `trackbar vol a.png 100
    // 200`, i stops at 3, so x is token 3 and y token 4.
    for (; i < kAfterImageTokens && !NHelper::checkTokensAreNumbers(tokens, {i}); ++i) {
        if (static_cast<std::size_t>(i) >= tokens.size()) return CommandResult::invalid_tokens;
        *images[i - kFirstImageToken] = EvalText(tokens[static_cast<std::size_t>(i)]);
    }
    // Repeated because the line may have replaced some images since the fallbacks were first
    // worked out.
    resources = UIBasicRes::CopyWithFallbacks(resources);
    // With x at token 3, the numbers are tokens 3, 4, 5, 7, 9 and 10. Token 6 is the direction and
    // token 8 the variable, which only has to be present.
    if (!NHelper::checkTokensAreNumbers(tokens, {i, i + kY, i + kR, i + kLength, i + kRangeStart, i + kRangeEnd}) ||
        static_cast<std::size_t>(i + kVariable) >= tokens.size()) {
        return CommandResult::invalid_tokens;
    }
    if (!NamesItsImages(info, name, resources)) return CommandResult::failed;
    if (const auto fetch = FetchResources(info, resources)) return *fetch;

    const auto at = [&](int offset) { return LeadingInteger(tokens[static_cast<std::size_t>(i + offset)]); };
    const bool ignoreTrans = isTokenCmdOption(tokens, i + kOptions, L"ignoreTrans");
    // The order is fixed: `ignoreTrans`, then the camera option, then the command. With x at token
    // 3 and both options given, they are tokens 11 and 12 and the command starts at 13.
    int k = i + kOptions + (ignoreTrans ? 1 : 0);
    const CRenderable::CameraArgument camera = CRenderable::ParseCameraRelationship(tokens, k);
    if (camera.matched) ++k;
    const auto trackbar = NTrackbar::Create(
        name, at(0), at(kY), at(kR), isCmdOption(tokens[static_cast<std::size_t>(i + kDirection)], L"horizontal"),
        at(kLength), tokens[static_cast<std::size_t>(i + kVariable)], at(kRangeStart), at(kRangeEnd), resources,
        static_cast<int>(camera.value.value_or(CameraRelationship::camera_mode)));
    if (!trackbar) return CommandResult::failed;
    trackbar->SetIgnoreTransparentPixels(ignoreTrans);
    Colour(*trackbar, info);
    CClickable& clickable = trackbar->GetState().GetComponent<CClickable>();
    // Whatever the options left over becomes the command, stored with its macro order for when the
    // pointer is released.
    clickable.on_clicked_up_tdl_command = ParseHandler::JoinTokensFrom(tokens, k);
    clickable.on_clicked_up_tdl_command_macros_seen = LineMacroOrder::Latest();
    // The trackbar found at the start is passed along to be replaced, now that the new one is
    // complete.
    return ImageShared::AddReplacing(trackbar, search.foundEntity);
}

}  // namespace tdl::NCommands
