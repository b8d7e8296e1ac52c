/*
 * Creates buttons and the captions on them, and sets the default images and sounds. A button
 * starts from the default resource set, takes the images named on its line over it, and is fully
 * set up before it joins the objects, so a failure on the way leaves an earlier button of that
 * name in place. Fetching resources may hand back a result of its own, which ends the command
 * before anything is created or stored. A caption needs its button to exist, as it is centred on
 * the button's image and becomes its child.
 */
#include <cmath>

#include "00.Core/CoreHelper.h"
#include "00.Core/VNState/LineMacroOrder.h"
#include "00.Core/VNState/SysVars.h"
#include "80.Obj/Text/Textbox/NTextbox.h"
#include "80.Obj/UI/Button/NButton.h"
#include "81.Components/Clickable/CClickable.h"
#include "81.Components/Colour/CColour.h"
#include "81.Components/Node/CNode.h"
#include "81.Components/Renderable/CRenderable.h"
#include "81.Components/SpriteAnimation/CSpriteAnimationCtrl.h"
#include "81.Components/Transform/CTransform.h"
#include "87.CmdHandlers/CmdHandlerImage_shared.h"
#include "87.CmdHandlers/CmdHandlerScript_shared.h"
#include "87.CmdHandlers/CmdHandlerUI.h"
#include "87.CmdHandlers/CmdHandlerUI_shared.h"
#include "88.Managers/CommandMgr/CommandHelper.h"
#include "88.Managers/ObjMgr/ObjHelper.h"
#include "88.Managers/ParserMgr/ParseHandler.h"
#include "88.Managers/ResourceMgrs/00/StreamLoadMgr.h"
#include "89.Misc/HelperNumbers.h"
#include "89.Misc/HelperText.h"
#include "89.Misc/HelperTokens.h"
#include "90.Utility/Check/FailedCheck.h"
#include "90.Utility/Foundation/WideFormat.h"
#include "90.Utility/Log/Log.h"

// Creating buttons and their captions, and the default resources.

namespace tdl::NCommands {

namespace {

using ImageShared::AddReplacing;
using ImageShared::NumberAt;
using ScriptShared::EvalText;
using ScriptShared::LeadingInteger;
using namespace UIShared;

constexpr int kFirstImageToken = 2;
constexpr int kMaxImageTokens = 3;
constexpr int kBacklogVoiceTrigger = 1;
constexpr wchar_t kBacklogVoiceReplay[] = L"backlogVoiceReplay";

constexpr int kCaptionSizeToken = 3;
constexpr int kCaptionFontToken = 2;
constexpr int kCaptionXOffsetToken = 4;
constexpr int kCaptionYOffsetToken = 5;
constexpr int kCaptionShadowStyle = 1;
constexpr float kCaptionShadowThickness = 2.f;
constexpr float kOpaque = 255.f;
constexpr float kCaptionDepth = 1.f;
constexpr float kHalf = 0.5f;

// The trigger from token `k` on: false for "backlogVoiceReplay" without a numeric index.
bool ReadTrigger(NButton& button, const ParseInfo& info, int k) {
    const auto& tokens = info.tokens;
    const auto at = static_cast<std::size_t>(k);
    if (at >= tokens.size() || isTokenCmdOption(tokens, k, L"none")) {
        button.triggerType = ButtonTrigger::none;
        return true;
    }
    if (tokens[at] == kBacklogVoiceReplay) {
        if (!NHelper::checkTokensAreNumbers(tokens, {k + kBacklogVoiceTrigger})) return false;
        button.triggerType = ButtonTrigger::backlog_voice_replay;
        button.SetBacklogVoiceIdx(LeadingInteger(tokens[at + 1]));
        return true;
    }
    button.triggerType = ButtonTrigger::command;
    CClickable& clickable = button.GetState().GetComponent<CClickable>();
    // Everything from here to the end of the line is the command, joined into one text and not
    // evaluated at this point. The latest macro order is recorded beside it now, at creation, not
    // at the click.
    clickable.on_clicked_up_tdl_command = ParseHandler::JoinTokensFrom(tokens, k);
    clickable.on_clicked_up_tdl_command_macros_seen = LineMacroOrder::Latest();
    return true;
}

// The caption's text box, styled as captions are; none when its font does not load.
std::shared_ptr<NTextbox> MakeCaption(const tstring& name, const tstring& font, int size, NButton& button) {
    auto caption = std::make_shared<NTextbox>(NType::text, name, 0, 0);
    sTextbox& state = caption->GetState();
    if (!state.loadFontFromFile(font)) return nullptr;
    state.face_style.setCharacterSize(size);
    state.settings.textLineSize = size;
    state.face_style.setTextStyle(0);
    state.SetTextShadow(kCaptionShadowStyle, kCaptionShadowThickness, {0, 0}, {0.f, 0.f, 0.f, kOpaque});
    state.settings.textVertical = false;
    state.settings.textSpeed = 0;
    CoreMath::Colour first = button.GetState().GetComponent<CColour>().GetColourWorld();
    // The caption takes the button's colour but not its alpha, so its own colour is opaque even on
    // a partly faded button.
    first.a = kOpaque;
    state.face_style.setFillColor({first, 1.f, {kOpaque, kOpaque, kOpaque, kOpaque}});
    return caption;
}

}  // namespace

CommandResult Execute_button(const ParseInfo& info) {
    const auto& tokens = info.tokens;
    // The first number splits the line. In `button ok a b 10 20 3` it is token 4, so a and b
    // replace the untouched and touched images, the clicked one keeps its default for now, and 10,
    // 20, 3 are x, y and r.
    const int b = NHelper::findFirstNumberIndex(tokens);
    if (b <= 1 || !NHelper::checkTokensAreNumbers(tokens, {b, b + 1, b + 2})) return CommandResult::invalid_tokens;
    const tstring name = EvalText(tokens[1]);
    const ObjSearchResult search = searchObjWithName(name, {NType::button}, true);
    if (!search.is_valid_search) return CommandResult::failed;
    // Must come before the image loop: with `b` above 5 the loop would write past the three
    // entries of `images`.
    if (b > kFirstImageToken + kMaxImageTokens) {
        LogOrPrint(fmt::format(L"(ExecuteButton) xPosIdx:{} invalid", b), LOG_ERROR);
        return CommandResult::failed;
    }
    UIBasicRes resources = DefaultResources();
    tstring* images[kMaxImageTokens] = {&resources.image_untouched, &resources.image_touched, &resources.image_clicked};
    for (int i = kFirstImageToken; i < b; ++i)
        *images[i - kFirstImageToken] = EvalText(tokens[static_cast<std::size_t>(i)]);
    // Runs once the line's images are in place, so the fallbacks work on the final choice.
    resources = UIBasicRes::CopyWithFallbacks(resources);
    if (!NamesItsImages(info, name, resources)) return CommandResult::failed;
    if (const auto fetch = FetchResources(info, resources)) return *fetch;

    const auto button = NButton::Create(name, resources);
    if (!button) return CommandResult::failed;
    // The options are read in a fixed order, ignoreTrans, camera, then trigger, with `k` moving
    // past each one found. Out of order, an option would be taken as the start of the click
    // command.
    int k = b + 3;
    if (isTokenCmdOption(tokens, k, L"ignoreTrans")) {
        button->_ignore_trans = true;
        ++k;
    }
    k = ApplyCamera(*button, info, k);
    if (!ReadTrigger(*button, info, k)) return CommandResult::failed;
    CTransform& transform = button->GetState().GetComponent<CTransform>();
    transform.SetXY({NumberAt(info, static_cast<std::size_t>(b)), NumberAt(info, static_cast<std::size_t>(b + 1))});
    transform.SetR(NumberAt(info, static_cast<std::size_t>(b + 2)));
    Colour(*button, info);
    button->BindClickable();
    // The earlier button of this name is handed over only here; each return above leaves it
    // untouched.
    return AddReplacing(button, search.foundEntity);
}

CommandResult Execute_btnText(const ParseInfo& info) {
    const auto& tokens = info.tokens;
    if (!NHelper::checkTokensAreNumbers(tokens, {kCaptionSizeToken})) return CommandResult::invalid_tokens;
    const ObjSearchResult search = searchObjWithName(EvalText(tokens[1]), {NType::button}, true);
    auto* button = dynamic_cast<NButton*>(search.foundEntity.get());
    if (!search.is_valid_search) return CommandResult::failed;
    // The search itself was valid but gave no button to write on, which has its own result, apart
    // from `failed`.
    if (!button) return CommandResult::failed_assumed_handled;

    // `t` ends on the text token: 4 with no offsets, 5 with x alone, 6 with both.
    int t = kCaptionXOffsetToken;
    CoreMath::Vector2<float> offset;
    if (NHelper::checkTokensAreNumbers(tokens, {kCaptionXOffsetToken})) {
        offset.x = static_cast<float>(LeadingInteger(tokens[kCaptionXOffsetToken]));
        t = kCaptionYOffsetToken;
    }
    if (NHelper::checkTokensAreNumbers(tokens, {kCaptionYOffsetToken})) {
        offset.y = static_cast<float>(LeadingInteger(tokens[kCaptionYOffsetToken]));
        ++t;
    }
    const auto textAt = static_cast<std::size_t>(t);
    if (textAt >= tokens.size()) return CommandResult::invalid_tokens;

    const tstring font = EvalText(tokens[kCaptionFontToken]);
    // For other parse types the font goes straight to loadFontFromFile in MakeCaption.
    if (info.parse_type == ParseType::own_script) {
        if (const auto fetch = CStreamLoadMgr::TriggerFetchResources_ForCommand(
                {NFilepath::CreateFromScriptPath(L"Fonts/", font)}, StreamLifetime::temporary, StreamDirectory::data))
            return *fetch;
    }
    if (!NHelper::checkStringsAreQuoted({tokens[textAt]})) return CommandResult::invalid_tokens;
    const int size = LeadingInteger(tokens[kCaptionSizeToken]);
    const auto caption = MakeCaption(button->getName() + L"_text", font, size, *button);
    if (!caption) return CommandResult::failed;

    sTextbox& state = caption->GetState();
    // Copied so that the camera treats the caption as it treats the button; otherwise the two
    // could drift apart.
    state.GetComponent<CRenderable>()._camera_relationship =
        button->GetState().GetComponent<CRenderable>()._camera_relationship;
    caption->SetNewText(EvalText(tokens[textAt]), false, false);
    // Has to run after the text is set and before `text_bounds` is read below, as the centring
    // relies on that size.
    caption->ApplyTextLayout();
    const auto image = button->GetState().GetComponent<CSpriteAnimationCtrl>().GetCurrentTextureInfo();
    const CoreMath::Vector2<float> imageSize = image
                                                   ? CoreMath::Vector2<float>{static_cast<float>(image->render_size.x),
                                                                              static_cast<float>(image->render_size.y)}
                                                   : CoreMath::Vector2<float>{};
    const CoreMath::Rect<float> bounds = state.text_bounds;
    CTransform& transform = state.GetComponent<CTransform>();
    // An image 200 wide and a text 81 wide give floor(100 - 40.5) = 59, and an x offset of 10
    // makes it 69. Rounding down keeps the position whole, as the offsets are whole too. With no
    // current texture the image size is 0, so the text is centred around (0, 0).
    transform.SetXY({std::floor(imageSize.x * kHalf - bounds.width * kHalf) + offset.x,
                     std::floor(imageSize.y * kHalf - bounds.height * kHalf) + offset.y});
    transform.SetR(kCaptionDepth);
    CNode& node = button->GetState(NStateGetMethod::PUSH).GetComponent<CNode>();
    if (!TDL_CHECK_AS_IN(node.AddChild(caption), "state.GetComponent<CNode>().AddChild(btnTextbox)",
                         "Execute_btnText")) {
        return CommandResult::failed;
    }
    return CommandResult::success;
}

CommandResult Execute_touchableRes(const ParseInfo& info) {
    // Starts from a fresh set, so the former defaults are replaced as a whole: fields the line
    // does not reach are not carried over.
    UIBasicRes resources;
    // The order of the tokens on the line: three images, two sounds, then the highlighted and
    // disabled images. Tokens beyond the seventh are ignored.
    tstring* fields[] = {&resources.image_untouched, &resources.image_touched, &resources.image_clicked,
                         &resources.sound_touched,   &resources.sound_clicked, &resources.image_highlighted,
                         &resources.image_disabled};
    std::size_t token = 1;
    for (tstring* field : fields) {
        if (token >= info.tokens.size()) break;
        *field = EvalText(info.tokens[token++]);
    }
    // Comes before the store, so the defaults stay as they were when the fetch ends the command.
    if (const auto fetch = FetchResources(info, resources)) return *fetch;
    if (!CoreHelper::SysVars_Exists()) return CommandResult::failed;
    CoreHelper::SysVars().resources.setCurVal(resources);
    LogOrPrint(tstring(L"[Execute_touchableRes] updated"), LOG_INFO);
    return CommandResult::success;
}

}  // namespace tdl::NCommands
