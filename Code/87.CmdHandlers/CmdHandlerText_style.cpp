/*
 * Sets the look and layout of text boxes, from colour, font and shadow to spacing, indents,
 * direction and wait icon. A handler decides whether the line names a box, parses the rest, and
 * then writes each box that TargetBoxes returns. The name also decides how far many of the changes
 * reach: without one just the style or setting is written, while with one Restyle passes it on to
 * the glyphs already shown and Relayout has the text laid out again. WriteEach serves settings
 * that leave shown text alone. Fonts and pictures are fetched before a box is touched, and a fetch
 * that has an answer ends the command with it.
 */
#include <algorithm>
#include <cmath>
#include <functional>

#include "00.Core/CoreHelper.h"
#include "80.Obj/Text/Face/NFace.h"
#include "80.Obj/Text/Textbox/NTextbox.h"
#include "81.Components/SpriteAnimation/CSpriteAnimationCtrl.h"
#include "87.CmdHandlers/CmdHandlerImage_shared.h"
#include "87.CmdHandlers/CmdHandlerScript_shared.h"
#include "87.CmdHandlers/CmdHandlerTextStyle.h"
#include "87.CmdHandlers/CmdHandlerText_shared.h"
#include "88.Managers/CommandMgr/CommandHelper.h"
#include "88.Managers/ResourceMgrs/FontMgr/Font.h"
#include "89.Misc/HelperNumbers.h"
#include "89.Misc/HelperText.h"
#include "89.Misc/HelperTokens.h"
#include "90.Utility/Check/FailedCheck.h"
#include "90.Utility/Foundation/WideFormat.h"
#include "90.Utility/Log/Log.h"
#include "90.Utility/ScriptSide/ScriptSide.h"

namespace tdl::NCommands {

namespace {

using namespace TextShared;
using ScriptShared::EvalText;

constexpr int kFirstToken = 1;
constexpr int kBoldBit = 1;
constexpr float kPercent = 100;
// How many tokens a colour takes up, which tells Execute_textShadow where the offsets after it
// begin.
constexpr int kHexColourTokens = 1;
constexpr int kDecimalColourTokens = 4;

// The argument after an optional box name: token 1, or token 2 with a name.
int ValueToken(bool named) { return named ? kFirstToken + 1 : kFirstToken; }
// A box name is given when the line has more tokens than the least the command takes.
bool NamedByCount(const ParseInfo& info, std::size_t least) { return info.tokens.size() > least; }

using FaceChange = std::function<void(CFaceBuffer& face, const CFaceBuffer& style)>;

// Applies the change to each glyph; outside play mode each glyph is copied first, so the
// states of earlier lines keep the glyphs they showed.
void RestyleGlyphs(sTextbox& glyphs, const CFaceBuffer& style, const FaceChange& change) {
    const bool copy = !CoreHelper::CoreVars().gameplaymode;
    for (auto& line : glyphs.lines) {
        for (auto& face : line) {
            // `face` refers to the slot in this state's line, so the slot now points to the copy
            // and the change below lands there, not on the glyph an earlier state shares.
            if (copy) face = std::make_shared<NFace>(*face);
            change(face->GetFaceBuffer(), style);
        }
    }
}

// The box's glyphs and those of its readings take the change from its style template.
void applyStyleToTextbox(NTextbox& box, const FaceChange& change) {
    // The caller must have pushed the box's state and written the new value to face_style, since
    // that is what the glyphs copy.
    sTextbox& state = box.GetState();
    RestyleGlyphs(state, state.face_style, change);
    for (auto& [start, ruby] : state.ruby_texts) {
        // A reading is a box with a state of its own, so it is pushed here separately. It takes
        // the outer box's style, not its own; an entry without a box is skipped.
        if (ruby.ruby_textbox)
            RestyleGlyphs(ruby.ruby_textbox->GetState(NStateGetMethod::PUSH), state.face_style, change);
    }
}

// Writes each target at the current line; with a name the shown glyphs take the change too.
CommandResult Restyle(const ParseInfo& info, bool named, const std::function<void(sTextbox&)>& write,
                      const FaceChange& change) {
    for (const auto& box : TargetBoxes(info, named)) {
        PushState(*box);
        write(box->GetState());
        // Comes after the write, because the change copies from the style just written.
        if (named) applyStyleToTextbox(*box, change);
    }
    return CommandResult::success;
}

// Writes each target at the current line; with a name its text is laid out again.
CommandResult Relayout(const ParseInfo& info, bool named, const std::function<void(sTextbox&)>& write) {
    for (const auto& box : TargetBoxes(info, named)) {
        PushState(*box);
        write(box->GetState());
        // Comes after the write, so that the new layout is made with the new value.
        if (named) box->ReapplyText();
    }
    return CommandResult::success;
}

// Used where shown text needs no update: even with a name, glyphs are neither restyled nor laid
// out again.
CommandResult WriteEach(const ParseInfo& info, bool named, const std::function<void(sTextbox&)>& write) {
    for (const auto& box : TargetBoxes(info, named)) {
        PushState(*box);
        write(box->GetState());
    }
    return CommandResult::success;
}

// The member pointer picks which character set grows. Characters are added and none removed, so
// \"ab\" followed by \"bc\" leaves a, b and c.
CommandResult AddChars(const ParseInfo& info, std::unordered_set<wchar_t> TextboxSettings::*set) {
    const bool named = NamedByCount(info, 2);
    const tstring chars = NHelper::removeQuotes(info.tokens[ValueToken(named)]);
    return WriteEach(info, named, [&](sTextbox& state) { (state.settings.*set).insert(chars.begin(), chars.end()); });
}

// An empty result means the token is no boolean, which callers must tell apart from a plain false.
std::optional<bool> BoolAt(const ParseInfo& info, int index) {
    if (!NHelper::checkTokensAreBools(info.tokens, {index})) return std::nullopt;
    return TrueAt(info, index);
}

}  // namespace

std::optional<TextColourArgument> getGradientColourFromTokens(const ParseInfo& info) {
    const auto& tokens = info.tokens;
    if (tokens.size() <= static_cast<std::size_t>(kFirstToken)) return std::nullopt;
    // A colour may take one token or several, so the count cannot reveal a name. A first argument
    // that is neither a number nor begins with # is taken as the box name.
    const bool named = !NHelper::checkStringIsNumber(tokens[kFirstToken]) && !tokens[kFirstToken].starts_with(L'#');
    const int first = ValueToken(named);
    // A name with no colour after it is refused.
    if (static_cast<int>(tokens.size()) <= first) return std::nullopt;
    const NHelper::TokenColour colour0 = NHelper::getColourFromTokens(tokens, first);
    if (colour0.failed) return std::nullopt;
    // Starts as a fill of one colour: the stop at 1 and the white second colour stay unless a
    // percentage with a readable colour follows.
    GradientColour fill(colour0.colour, 1.f, CoreMath::Colour::White);
    for (int i = first + 1; i < static_cast<int>(tokens.size()); ++i) {
        // Steps over the remaining parts of a decimal colour until a token is a percentage. With
        // `#ff0000 40% #0000ff` that is token 2, the stop becomes 0.4 and the second colour is
        // read from token 3.
        if (!NHelper::checkStringIsPercent(tokens[i])) continue;
        const float percent = NHelper::parseFloat(tokens[i].substr(0, tokens[i].size() - 1)).value_or(0.f);
        const NHelper::TokenColour colour1 = NHelper::getColourFromTokens(tokens, i + 1);
        // When the second colour cannot be read, the first one alone is kept and the command still
        // goes ahead.
        if (!colour1.failed) {
            // A percentage above 100 is held at 1, so 150% acts like 100%.
            fill.colour0_stop = std::clamp(percent / kPercent, 0.f, 1.f);
            fill.colour1 = colour1.colour;
        }
        // Only the first percentage counts; later ones are ignored.
        break;
    }
    return TextColourArgument{named, fill};
}

CommandResult Execute_textAlignment(const ParseInfo& info) {
    const bool named = NamedByCount(info, 2);
    const int token = ValueToken(named);
    // Left is 0, middle 1 and right 2. Another word is refused before a box is touched.
    int alignment = 0;
    if (isTokenCmdOption(info.tokens, token, L"middle")) {
        alignment = 1;
    } else if (isTokenCmdOption(info.tokens, token, L"right")) {
        alignment = 2;
    } else if (!isTokenCmdOption(info.tokens, token, L"left")) {
        return CommandResult::invalid_tokens;
    }
    for (const auto& box : TargetBoxes(info, named)) box->SetTextAlignment(alignment);
    return CommandResult::success;
}

CommandResult Execute_textAutoIndent(const ParseInfo& info) {
    const auto& tokens = info.tokens;
    bool named = false;
    int charsToken = kFirstToken;
    std::optional<int> extraToken;
    // Three tokens can mean two things: a number at the end makes them characters and extra
    // offset, anything else makes them name and characters. Four tokens hold all three.
    if (tokens.size() == 3) {
        named = !NHelper::checkStringIsNumber(tokens[2]);
        charsToken = named ? 2 : 1;
        if (!named) extraToken = 2;
    } else if (tokens.size() == 4) {
        named = true;
        charsToken = 2;
        extraToken = 3;
    }
    const tstring chars = NHelper::removeQuotes(tokens[charsToken]);
    // An extra that is absent or no number counts as 0, and it is written below either way, so
    // leaving it out resets an earlier one.
    const int extra =
        extraToken && NHelper::checkTokensAreNumbers(tokens, {*extraToken}) ? IntAt(info, *extraToken) : 0;
    for (const auto& box : TargetBoxes(info, named)) {
        // Only this box is passed over; the other boxes a name matches are still changed.
        if (ScriptSide::Installed().IsBacklogFormattingBox(*box)) {
            LogOrPrint(tstring(L"cannot apply textAutoIndent to backlog textbox"), LOG_ERROR);
            continue;
        }
        PushState(*box);
        TextboxSettings& settings = box->GetState().settings;
        // Characters build up over repeated commands, while the extra offset is replaced.
        settings.auto_indent_chars.insert(chars.begin(), chars.end());
        settings.auto_indent_offset_extra = extra;
    }
    return CommandResult::success;
}

CommandResult Execute_textIndent(const ParseInfo& info) {
    const bool named = NamedByCount(info, 2);
    const int token = ValueToken(named);
    // A token that is no number is not an error here: it sets the offset to 0.
    const int offset = NHelper::checkTokensAreNumbers(info.tokens, {token}) ? IntAt(info, token) : 0;
    for (const auto& box : TargetBoxes(info, named)) {
        // Tested before the push, so a box passed over gets no new state for this line.
        if (ScriptSide::Installed().IsBacklogFormattingBox(*box)) {
            LogOrPrint(tstring(L"cannot apply textAutoIndent to backlog textbox"), LOG_ERROR);
            continue;
        }
        PushState(*box);
        box->GetState().settings.auto_indent_offset = offset;
    }
    return CommandResult::success;
}

CommandResult Execute_textBold(const ParseInfo& info) {
    const bool named = NamedByCount(info, 2);
    const std::optional<bool> bold = BoolAt(info, ValueToken(named));
    if (!bold) return CommandResult::invalid_tokens;
    return Restyle(
        info, named,
        [&](sTextbox& state) {
            const std::int32_t style = state.face_style.getTextStyle();
            // Only the bold bit changes and other style bits survive: style 2 becomes 3 with bold
            // on and 2 again with it off. Shown glyphs then take the whole style value, not just
            // this bit.
            state.face_style.setTextStyle(*bold ? (style | kBoldBit) : (style & ~kBoldBit));
        },
        [](CFaceBuffer& face, const CFaceBuffer& style) { face.setTextStyle(style.getTextStyle()); });
}

CommandResult Execute_textColour(const ParseInfo& info) {
    const std::optional<TextColourArgument> colour = getGradientColourFromTokens(info);
    if (!colour) return CommandResult::invalid_tokens;
    // Whether a box is named was settled while parsing the colour, so it is taken from there and
    // not from the token count.
    return Restyle(
        info, colour->named, [&](sTextbox& state) { state.face_style.setFillColor(colour->fill); },
        [](CFaceBuffer& face, const CFaceBuffer& style) { face.setFillColor(style.getFillColor()); });
}

CommandResult Execute_textColourSkippable(const ParseInfo& info) {
    const std::optional<TextColourArgument> colour = getGradientColourFromTokens(info);
    if (!colour) return CommandResult::invalid_tokens;
    // The colour goes to the settings and not to face_style, so shown glyphs have nothing to copy
    // and WriteEach is enough.
    return WriteEach(info, colour->named, [&](sTextbox& state) { state.settings.colour_skippable = colour->fill; });
}

CommandResult Execute_textDir(const ParseInfo& info) {
    const bool named = NamedByCount(info, 2);
    // Any word but vertical, matched or not, means horizontal.
    const bool vertical = isTokenCmdOption(info.tokens, ValueToken(named), L"vertical");
    for (const auto& box : TargetBoxes(info, named)) {
        // The font is looked up before PushState, so a box refused below gets no new state for
        // this line.
        const std::shared_ptr<Font>& font = box->GetState().face_style.getFont();
        if (!TDL_CHECK_AS_IN(font != nullptr, "cur_font", "Execute_textDir")) return CommandResult::failed;
        // Ends the whole command at the first such box, with a log entry but still as success.
        // Boxes earlier in the list have already been changed.
        if (vertical && !font->getFontSupportsVertical()) {
            LogOrPrint(
                fmt::format(L"current font:'{}' doesn't support vertical layouts", font->getFilepath().GetText()),
                LOG_ERROR);
            return CommandResult::success;
        }
        PushState(*box);
        box->GetState().settings.textVertical = vertical;
        if (named) box->ReapplyText();
    }
    return CommandResult::success;
}

CommandResult Execute_textDisallowEnd(const ParseInfo& info) {
    return AddChars(info, &TextboxSettings::disallow_end_chars);
}

CommandResult Execute_textDisallowStart(const ParseInfo& info) {
    return AddChars(info, &TextboxSettings::disallow_start_chars);
}

CommandResult Execute_textExtraSpacing(const ParseInfo& info) {
    // The least is 3 here because the value is a pair: x and y are tokens 1 and 2, or 2 and 3
    // after a name.
    const bool named = NamedByCount(info, 3);
    const int x = ValueToken(named);
    if (!NHelper::checkTokensAreNumbers(info.tokens, {x, x + 1})) return CommandResult::invalid_tokens;
    const CoreMath::Vector2<int> spacing(IntAt(info, x), IntAt(info, x + 1));
    return Relayout(info, named, [&](sTextbox& state) { state.settings.extra_spacing = spacing; });
}

CommandResult Execute_textFlowEffect(const ParseInfo& info) {
    if (!NHelper::checkTokensAreNumbers(info.tokens, {kFirstToken})) return CommandResult::invalid_tokens;
    const int strength = IntAt(info, kFirstToken);
    // Zero is accepted; a negative strength is logged and answered with failed, not
    // invalid_tokens.
    if (strength < 0) {
        LogOrPrint(fmt::format(L"[Execute_textFlowEffect] strength needs to be at least 0. provided: {}", strength),
                   LOG_ERROR);
        return CommandResult::failed;
    }
    // This command has no form with a name, so it always addresses the current text area.
    return WriteEach(info, false, [&](sTextbox& state) { state.settings.textFlowStrength = strength; });
}

CommandResult Execute_textFont(const ParseInfo& info) {
    const bool named = NamedByCount(info, 2);
    const tstring font = EvalText(info.tokens[ValueToken(named)]);
    // Returns before a box is pushed, so a font still being read leaves the boxes as they are.
    if (auto wait = FetchFont(info, font)) return *wait;
    for (const auto& box : TargetBoxes(info, named)) {
        PushState(*box);
        sTextbox& state = box->GetState();
        // A font that fails to load ends the loop; boxes handled before it keep the new font.
        if (!state.loadFontFromFile(font)) return CommandResult::failed;
        // Without a name the font is loaded into the state and the glyphs already shown keep
        // theirs.
        if (!named) continue;
        if (!TDL_CHECK_AS_IN(state.face_style.getFont() != nullptr, "font", "Execute_textFont")) {
            return CommandResult::failed;
        }
        // Swaps the font on the existing glyphs without calling ReapplyText.
        applyStyleToTextbox(*box, [](CFaceBuffer& face, const CFaceBuffer& style) { face.setFont(style.getFont()); });
    }
    return CommandResult::success;
}

CommandResult Execute_textNotImplemented(const ParseInfo& /*info*/) { return CommandResult::not_implemented; }

CommandResult Execute_textLineSize(const ParseInfo& info) {
    const bool named = NamedByCount(info, 2);
    const int token = ValueToken(named);
    if (!NHelper::checkTokensAreNumbers(info.tokens, {token})) return CommandResult::invalid_tokens;
    const int size = IntAt(info, token);
    return Relayout(info, named, [&](sTextbox& state) { state.settings.textLineSize = size; });
}

CommandResult Execute_textShadow(const ParseInfo& info) {
    const auto& tokens = info.tokens;
    // Several arguments are optional, so a name is recognised by its first argument not being a
    // number.
    const bool named = !NHelper::checkStringIsNumber(tokens[kFirstToken]);
    const int styleToken = ValueToken(named);
    if (!NHelper::checkTokensAreNumbers(tokens, {styleToken})) return CommandResult::invalid_tokens;
    const int style = IntAt(info, styleToken);
    const int thickness = NHelper::checkTokensAreNumbers(tokens, {styleToken + 1}) ? IntAt(info, styleToken + 1) : 0;
    const int colourToken = styleToken + 2;
    const NHelper::TokenColour colour = NHelper::getColourFromTokens(tokens, colourToken);
    // Style 0 may come without a colour, in which case white is written; other styles need one.
    if (colour.failed && style != 0) return CommandResult::invalid_tokens;
    // The offsets follow the colour, whose length varies. For `1 2 #000000 3 4` the colour is
    // token 3 and the offsets are 4 and 5; a decimal colour takes tokens 3 to 6 and moves them to
    // 7 and 8.
    const int offsetToken = colourToken + (colour.fromHexToken ? kHexColourTokens : kDecimalColourTokens);
    // Each offset is optional by itself, and one that is missing or no number becomes 0.
    const auto numberOr0 = [&](int index) {
        return NHelper::checkTokensAreNumbers(tokens, {index}) ? IntAt(info, index) : 0;
    };
    const CoreMath::Vector2<int> offset(numberOr0(offsetToken), numberOr0(offsetToken + 1));
    // SetTextShadow works on the state, while shown glyphs copy just the outline thickness, offset
    // and colour from the style, so those three carry the shadow over to them.
    return Restyle(
        info, named,
        [&](sTextbox& state) {
            state.SetTextShadow(style, static_cast<float>(thickness), offset,
                                colour.failed ? CoreMath::Colour::White : colour.colour);
        },
        [](CFaceBuffer& face, const CFaceBuffer& from) {
            face.setOutlineThickness(from.getOutlineThickness());
            face.setOutlineOffset(from.getOutlineOffset());
            face.setOutlineColor(from.getOutlineColor());
        });
}

CommandResult Execute_textSize(const ParseInfo& info) {
    const bool named = NamedByCount(info, 2);
    const int token = ValueToken(named);
    if (!NHelper::checkTokensAreNumbers(info.tokens, {token})) return CommandResult::invalid_tokens;
    const int size = IntAt(info, token);
    // The size is part of face_style, yet the change goes through Relayout and not Restyle,
    // because glyphs of another size need new positions.
    return Relayout(info, named, [&](sTextbox& state) { state.face_style.setCharacterSize(size); });
}

CommandResult Execute_textWaitIcon(const ParseInfo& info) {
    const auto& tokens = info.tokens;
    const tstring& first = tokens[kFirstToken];
    // A first argument that is neither a number nor a loadable animation is a box name. The
    // animation test keeps a picture given without a name from being mistaken for one.
    const bool named = !NHelper::checkStringIsNumber(first) && !CSpriteAnimationCtrl::IsLoadableAnimation(first);
    int image = ValueToken(named);
    int positionType = 0;
    // The position type is optional and moves the picture on by one token. For `box 1 icon 10 20`
    // the type is token 2, the picture 3 and the offsets 4 and 5.
    if (NHelper::checkTokensAreNumbers(tokens, {image})) positionType = IntAt(info, image++);
    // The picture and both offsets are required. In the example above the picture index is 3, so
    // at least 6 tokens are needed.
    if (static_cast<int>(tokens.size()) < image + 3 ||
        !NHelper::checkTokensAreNumbers(tokens, {image + 1, image + 2})) {
        return CommandResult::invalid_tokens;
    }
    const tstring picture = EvalText(tokens[image]);
    // The picture is fetched before the loop, so a pending or failed fetch changes no box.
    if (auto wait = ImageShared::FetchImage(info, picture)) return *wait;
    // Offsets are rounded down to whole numbers, also below zero: 2.7 gives 2 and -0.5 gives -1.
    const CoreMath::Vector2<float> offset(std::floor(ImageShared::NumberAt(info, image + 1)),
                                          std::floor(ImageShared::NumberAt(info, image + 2)));
    for (const auto& box : TargetBoxes(info, named)) {
        PushState(*box);
        // The first icon that cannot be set ends the command; boxes before it keep theirs.
        if (!box->GetState().SetWaitIcon(0, positionType, picture, offset))
            return CommandResult::failed_assumed_handled;
    }
    return CommandResult::success;
}

CommandResult Execute_textWordWrap(const ParseInfo& info) {
    const bool named = NamedByCount(info, 2);
    const std::optional<bool> wrap = BoolAt(info, ValueToken(named));
    if (!wrap) return CommandResult::invalid_tokens;
    // Wrapping moves line breaks, so a named box has its text laid out again; without a name only
    // the setting changes.
    return Relayout(info, named, [&](sTextbox& state) { state.settings.wordWrap = *wrap; });
}

}  // namespace tdl::NCommands
