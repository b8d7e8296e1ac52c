/*
 * Creates text objects and text boxes, hangs skin images on them and chooses the current text
 * area. The two creating commands validate their tokens first, then fetch the font, which can end
 * the command early, and only then build the object, style it and give it its text. The object
 * found under the same name is passed on for replacement in the last step, so a failure before
 * that leaves it in place. Optional arguments are read with a running index that moves only when a
 * token matches, which makes their order part of the syntax.
 */
#include "00.Core/CoreHelper.h"
#include "00.Core/VNState/SysVars.h"
#include "80.Obj/Sprite/Basic/NSprite.h"
#include "80.Obj/Text/Textbox/NTextbox.h"
#include "81.Components/Colour/CColour.h"
#include "81.Components/Node/CNode.h"
#include "81.Components/Renderable/CRenderable.h"
#include "81.Components/SpriteAnimation/CSpriteAnimationCtrl.h"
#include "81.Components/Transform/CTransform.h"
#include "87.CmdHandlers/CmdHandlerImage_shared.h"
#include "87.CmdHandlers/CmdHandlerScript_shared.h"
#include "87.CmdHandlers/CmdHandlerText.h"
#include "87.CmdHandlers/CmdHandlerText_shared.h"
#include "88.Managers/CommandMgr/CommandHelper.h"
#include "88.Managers/ObjMgr/ObjHelper.h"
#include "88.Managers/ResourceMgrs/FontMgr/Font.h"
#include "89.Misc/HelperNumbers.h"
#include "89.Misc/HelperText.h"
#include "89.Misc/HelperTokens.h"
#include "90.Utility/Check/FailedCheck.h"
#include "90.Utility/Foundation/WideFormat.h"
#include "90.Utility/Log/Log.h"

namespace tdl::NCommands {

namespace {

using namespace TextShared;
using ImageShared::NumberAt;
using ScriptShared::EvalText;

constexpr int kNameToken = 1;
constexpr int kXToken = 2;
constexpr int kYToken = 3;
constexpr int kRToken = 4;
constexpr int kTextFontToken = 5;
constexpr int kTextSizeToken = 6;
constexpr int kTextLineSizeToken = 7;
// From token 5 on, a text box has its own layout: width and height come before font and size.
// Indexes 5 and 6 therefore mean something else here than in the text command.
constexpr int kBoxWidthToken = 5;
constexpr int kBoxHeightToken = 6;
constexpr int kBoxFontToken = 7;
constexpr int kBoxSizeToken = 8;
constexpr int kBoxOverflowToken = 9;
constexpr int kShadowStyle = 1;
constexpr float kShadowThickness = 2;
// Any limit below zero leaves the text uncut; zero is a real limit and cuts it to nothing.
constexpr int kNoLimit = -1;
constexpr float kFullScale = 100;
constexpr float kSkinBehindText = -1;

enum class Alignment { none, left, middle, right };

// The style every new text object and text box starts with.
void StartStyle(sTextbox& state, const ParseInfo& info, int fontSize, std::optional<CameraRelationship> camera) {
    // The camera falls back to camera_mode when the command named none. The colour is white, so
    // only its alpha depends on the command.
    state.face_style.setCharacterSize(fontSize);
    state.SetTextShadow(kShadowStyle, kShadowThickness, {0, 0}, CoreMath::Colour::Black);
    state.GetComponent<CRenderable>()._camera_relationship = camera.value_or(CameraRelationship::camera_mode);
    state.GetComponent<CColour>().SetColour({255, 255, 255, ImageShared::StartAlpha(info)});
}

// The index moves on a match only, so an option that was left out leaves its token to the next
// reader. An index past the last token must simply not match.
bool TakeOption(const ParseInfo& info, int& next, const wchar_t* key) {
    if (!isTokenCmdOption(info.tokens, next, key)) return false;
    ++next;
    return true;
}

// Takes at most one alignment word; a second one would stay at the index and be read as the next
// argument.
Alignment TakeAlignment(const ParseInfo& info, int& next) {
    if (TakeOption(info, next, L"left")) return Alignment::left;
    if (TakeOption(info, next, L"middle")) return Alignment::middle;
    if (TakeOption(info, next, L"right")) return Alignment::right;
    return Alignment::none;
}

std::optional<CameraRelationship> TakeCamera(const ParseInfo& info, int& next) {
    const CRenderable::CameraArgument camera = CRenderable::ParseCameraRelationship(info.tokens, next);
    if (camera.matched) ++next;
    return camera.value;
}

// The text of a quoted token, prepared as a dialogue line's (its wait escapes do nothing).
tstring QuotedText(const ParseInfo& info, int index) {
    // A token without quotes gives an empty text, not an error.
    if (!NHelper::checkTokensAreQuoted(info.tokens, {index})) return tstring();
    return PrepareDialogueText(info.tokens[index]).text;
}

bool LoadFont(sTextbox& state, const tstring& font) { return state.loadFontFromFile(font); }

}  // namespace

CommandResult Execute_text(const ParseInfo& info) {
    const auto& tokens = info.tokens;
    const int count = static_cast<int>(tokens.size());
    // Only the arguments with a fixed place are checked here; those from token 7 on are optional
    // and are tested as they are reached.
    if (!NHelper::checkTokensAreNumbers(tokens, {kXToken, kYToken, kRToken, kTextSizeToken})) {
        return CommandResult::invalid_tokens;
    }
    const tstring name = EvalText(tokens[kNameToken]);
    const ObjSearchResult search = searchObjWithName(name, {NType::text}, true);
    if (!search.is_valid_search) return CommandResult::failed;
    const int fontSize = IntAt(info, kTextSizeToken);
    int next = kTextLineSizeToken;
    int lineSize = fontSize;
    // The first number after the font size is taken as the line size. In `24 40 "Hi"` the 40 is
    // therefore the line size. A letter limit without a line size needs a word in between: in `24
    // horizontal 40 "Hi"` token 7 is no number, the direction moves the index to 8, and 40 becomes
    // the limit.
    if (NHelper::checkTokensAreNumbers(tokens, {kTextLineSizeToken})) lineSize = IntAt(info, next++);
    if (!CharacterSizeAccepted(fontSize) || lineSize < 1) return CommandResult::failed;
    const bool vertical = TakeOption(info, next, L"vertical");
    if (!vertical) TakeOption(info, next, L"horizontal");
    const Alignment alignment = TakeAlignment(info, next);
    int limit = kNoLimit;
    if (NHelper::checkTokensAreNumbers(tokens, {next})) limit = IntAt(info, next++);
    const std::optional<CameraRelationship> camera = TakeCamera(info, next);
    // The text is required: if the options used up every token, there is nothing to show.
    if (next >= count) return CommandResult::invalid_tokens;
    tstring text = QuotedText(info, next);
    // Cuts the prepared text, so expressions are already expanded and each line feed counts as one
    // character. A limit of 5 turns "Hello there" into "Hello".
    if (limit >= 0 && text.size() > static_cast<std::size_t>(limit)) text.resize(static_cast<std::size_t>(limit));
    const bool inBacklog = isTokenCmdOption(tokens, next + 1, L"inBacklog");

    const tstring font = EvalText(tokens[kTextFontToken]);
    // A result from the font fetch ends the command here, before any object exists, so running it
    // again starts from the beginning.
    if (auto wait = FetchFont(info, font)) return *wait;
    // The two -1 stand where a text box passes its width and height: a text object has no size
    // given by the script and is measured by its text instead.
    auto box = std::make_shared<NTextbox>(NType::text, name, -1, -1);
    sTextbox& state = box->GetState();
    if (!LoadFont(state, font)) return CommandResult::failed_assumed_handled;
    const std::shared_ptr<Font>& loaded = state.face_style.getFont();
    if (!TDL_CHECK_AS_IN(loaded != nullptr, "cur_font", "Execute_text")) return CommandResult::failed;
    // Needs the loaded font, so it can't be tested with the other arguments above.
    if (vertical && !loaded->getFontSupportsVertical()) {
        LogOrPrint(fmt::format(L"current font:'{}' doesn't support vertical layouts", loaded->getFilepath().GetText()),
                   LOG_ERROR);
        return CommandResult::failed_assumed_handled;
    }
    StartStyle(state, info, fontSize, camera);
    // Line size, style and direction are set before the text, because the bounds read after
    // SetNewText decide where an aligned text is placed.
    state.settings.textLineSize = lineSize;
    state.settings.textSpeed = 0;
    state.face_style.setTextStyle(0);
    state.settings.textVertical = vertical;
    if (!box->SetNewText(text, false, info.line_already_read)) return CommandResult::failed;
    // Three outcomes: true means the backlog took the text, false ends the command, and none means
    // that it was not asked for or that there is no backlog. Only in the last case does the text
    // go to the transcript from here.
    const std::optional<bool> pushed = inBacklog ? PushToBacklog(text, true) : std::nullopt;
    if (pushed && !*pushed) return CommandResult::failed;
    if (!pushed) AppendTranscriptInTextCollection(text, true);

    // Copied before ApplyTextLayout runs, so the alignment uses the size as SetNewText left it.
    const float width = state.text_bounds.width;
    const float height = state.text_bounds.height;
    box->ApplyTextLayout();
    float x = NumberAt(info, kXToken);
    float y = NumberAt(info, kYToken);
    // Right alignment moves the text back along its reading direction only. A horizontal text 120
    // wide at x 400 starts at x 280, while a vertical one 200 high at y 300 starts at y 100. Left
    // and no alignment keep the position as given.
    if (alignment == Alignment::right) {
        (vertical ? y : x) -= vertical ? height : width;
    } else if (alignment == Alignment::middle) {
        // Middle centres on both axes whatever the direction: 120 by 40 at (400, 300) starts at
        // (340, 280).
        x -= width / 2;
        y -= height / 2;
    }
    CTransform& transform = box->GetState().GetComponent<CTransform>();
    transform.SetXY({x, y});
    transform.SetR(NumberAt(info, kRToken));
    // Keeps the limit with the object as well; it is -1 when the command gave none.
    box->GetState().settings.max_letters = limit;
    return ImageShared::AddReplacing(box, search.foundEntity);
}

CommandResult Execute_textbox(const ParseInfo& info) {
    const auto& tokens = info.tokens;
    if (!NHelper::checkTokensAreNumbers(tokens,
                                        {kXToken, kYToken, kRToken, kBoxWidthToken, kBoxHeightToken, kBoxSizeToken})) {
        return CommandResult::invalid_tokens;
    }
    const tstring name = EvalText(tokens[kNameToken]);
    const ObjSearchResult search = searchObjWithName(name, {NType::textbox, NType::sysBacklogTextbox}, true);
    if (!search.is_valid_search) return CommandResult::failed;
    const int width = IntAt(info, kBoxWidthToken);
    const int height = IntAt(info, kBoxHeightToken);
    // Zero and negative sizes are refused before the font is fetched or the box is made.
    if (width < 1 || height < 1) {
        LogOrPrint(fmt::format(L"textbox width and height need to be > 0. width: {}, height: {}", width, height),
                   LOG_ERROR);
        return CommandResult::invalid_tokens;
    }
    const int fontSize = IntAt(info, kBoxSizeToken);
    if (!CharacterSizeAccepted(fontSize)) return CommandResult::failed;
    const tstring font = EvalText(tokens[kBoxFontToken]);
    if (auto wait = FetchFont(info, font)) return *wait;

    auto box = std::make_shared<NTextbox>(NType::textbox, name, width, height);
    sTextbox& state = box->GetState();
    // The options start right after the font size, and the index ends on the optional starting
    // text.
    int next = kBoxOverflowToken;
    state.settings.ignoreOverflow = TakeOption(info, next, L"ignoreOverflow");
    const std::optional<CameraRelationship> camera = TakeCamera(info, next);
    CTransform& transform = state.GetComponent<CTransform>();
    transform.SetXY({NumberAt(info, kXToken), NumberAt(info, kYToken)});
    transform.SetR(NumberAt(info, kRToken));
    // Sets the size together with the origin, so this belongs with the position and needs the
    // checked width and height.
    transform.SetSizeAndCenterOrigin({static_cast<float>(width), static_cast<float>(height)});
    if (!LoadFont(state, font)) return CommandResult::failed_assumed_handled;
    StartStyle(state, info, fontSize, camera);
    // Without a quoted token here the box is still made, only empty. A starting text goes to the
    // transcript but not to the backlog.
    if (NHelper::checkTokensAreQuoted(tokens, {next})) {
        const tstring text = QuotedText(info, next);
        if (!box->SetNewText(text, false, info.line_already_read)) return CommandResult::failed;
        AppendTranscriptInTextCollection(text, true);
    }
    return ImageShared::AddReplacing(box, search.foundEntity);
}

CommandResult Execute_textboxSkin(const ParseInfo& info) {
    const auto& tokens = info.tokens;
    const NTypeSet kinds{NType::textbox, NType::text, NType::sysBacklogTextbox};
    // The first argument is an image if it can be loaded as one, otherwise a pattern over box
    // names, so a pattern that is also a loadable image name is read as the image. With the image
    // first, x and y are tokens 2 and 3; after a pattern they are 3 and 4.
    const bool imageFirst = CSpriteAnimationCtrl::IsLoadableAnimation(NHelper::removeQuotes(tokens[kNameToken]));
    const int image = imageFirst ? kNameToken : kNameToken + 1;
    if (!NHelper::checkTokensAreNumbers(tokens, {image + 1, image + 2})) return CommandResult::invalid_tokens;
    ObjList targets;
    if (imageFirst) {
        // Without a pattern the skin goes to the current text area. If there is none, or a pattern
        // matches nothing, the list stays empty and the command succeeds without doing anything.
        const auto current = searchObjWithName(CoreHelper::SysVars().GetCurUseTextareaName(), kinds, true);
        if (current.foundEntity) targets.push_back(current.foundEntity);
    } else {
        targets = getObjsWithNameRegex(EvalText(tokens[kNameToken]), kinds);
    }
    CoreMath::Vector3<float> scale{kFullScale, kFullScale, kFullScale};
    // Reads "50%" as 50 by dropping the last character; a missing token or one without a percent
    // sign gives none.
    const auto percentAt = [&](int index) -> std::optional<float> {
        if (index >= static_cast<int>(tokens.size()) || !NHelper::checkStringIsPercent(tokens[index])) {
            return std::nullopt;
        }
        return NHelper::parseFloat(tokens[index].substr(0, tokens[index].size() - 1));
    };
    // One percentage scales both axes and a second one replaces y: "50%" gives 50 and 50, "50%
    // 80%" gives 50 and 80. With neither the image keeps its full scale.
    if (const auto both = percentAt(image + 3)) scale.x = scale.y = *both;
    if (const auto y = percentAt(image + 4)) scale.y = *y;
    for (const auto& target : targets) {
        NState_Abstract& state = target->GetAbstractState(NStateGetMethod::PUSH);
        // Each box gets a sprite of its own, named after the box, because the sprite becomes a
        // child of that box's node.
        const auto skin =
            NSprite::Create(NType::cg, target->getName() + L"_skin", NHelper::removeQuotes(tokens[image]));
        if (!skin) return CommandResult::failed_assumed_handled;
        NState_Abstract& skinState = skin->GetAbstractState();
        CTransform& transform = skinState.GetComponent<CTransform>();
        // Set on a child of the box, so the offsets in the command are meant relative to the box.
        transform.SetXY({NumberAt(info, image + 1), NumberAt(info, image + 2)});
        transform.SetR(kSkinBehindText);
        transform.SetScale(scale);
        // Copied from the box, so that the skin and its text treat the camera alike.
        skinState.GetComponent<CRenderable>()._camera_relationship =
            state.GetComponent<CRenderable>()._camera_relationship;
        if (!TDL_CHECK_AS_IN(state.GetComponent<CNode>().AddChild(skin), "textbox_node.AddChild(textbox_skin)",
                             "Execute_textboxSkin")) {
            return CommandResult::failed;
        }
    }
    return CommandResult::success;
}

CommandResult Execute_useTextbox(const ParseInfo& info) {
    const tstring name = EvalText(info.tokens[kNameToken]);
    // An empty name must not be stored: backlogConfig clears this variable to mean that no text
    // area is current.
    if (name.empty()) {
        LogOrPrint(tstring(L"[Execute_useTextbox] attempting to set empty name. invalid."), LOG_ERROR);
        return CommandResult::failed;
    }
    const ObjSearchResult search =
        searchObjWithName(name, {NType::textbox, NType::text, NType::sysBacklogTextbox}, true);
    if (!search.foundEntity) {
        LogOrPrint(fmt::format(L"[useTextbox] textbox: '{}' does not exist. ", name), LOG_ERROR);
        return CommandResult::failed;
    }
    LogOrPrint(fmt::format(L"[ExecuteUseTextbox] assigning textbox:'{}'", name), LOG_INFO);
    // Only the name is stored, not the object, so the area is looked up by name when a line needs
    // it.
    CoreHelper::SysVars().curUseTextareaName.pushCurVal() = name;
    return CommandResult::success;
}

}  // namespace tdl::NCommands
