/*
 * Turns a textbox's inline markup into glyph settings and ruby records. potential_style_parse
 * takes the text one character at a time, tells the caller whether it is text, markup or an error,
 * and keeps its place between calls in a MarkupScanner. An opening tag starts from the box's
 * style; at its ">" apply_style_string splits the collected tag text and applies the styles in
 * written order to the pending style and the ruby list. The closing tag resets the scanner and
 * completes an open ruby record. Characters must come in order, and markup_complete tells whether
 * an opening tag was left unfinished.
 */
#include <algorithm>

#include "80.Obj/Text/Textbox/Format/Formatter.h"
#include "88.Managers/ResourceMgrs/FontMgr/Font.h"
#include "88.Managers/ResourceMgrs/FontMgr/FontMgr.h"
#include "89.Misc/HelperNumbers.h"
#include "89.Misc/HelperText.h"
#include "89.Misc/HelperTokens.h"
#include "90.Utility/Check/FailedCheck.h"
#include "90.Utility/Foundation/WideFormat.h"
#include "90.Utility/Log/Log.h"
#include "90.Utility/ScriptSide/ScriptSide.h"

namespace tdl::Formatter {

namespace {

constexpr wchar_t kBackslash = L'\\';
constexpr wchar_t kOpen = L'<';
constexpr wchar_t kClose = L'>';
constexpr wchar_t kSlash = L'/';
constexpr wchar_t kStyleSeparator = L'|';

// One style of a tag: its name (the first token), all its tokens, and the text after the
// blank that follows the name.
struct Style {
    // Holds at least two entries once SplitStyles has stored the style, so tokens[1] needs no size
    // check. The last one may be empty: "textSize 30 |" gives textSize, 30 and an empty token.
    std::vector<tstring> tokens;
    tstring raw;
};

// Returns kScanBad after logging, so a scanner branch can report and leave in one statement.
int BadMarkup(const tstring& text) {
    LogOrPrint(fmt::format(L"bad format text: '{}'", text), LOG_ERROR);
    return kScanBad;
}

// Splits the tag's text into its styles; none when it is malformed (a style without a
// value, a "|" without a blank before it). A name written twice keeps its first style,
// and the styles written after the repeat in the same tag are lost with it.
std::optional<std::vector<Style>> SplitStyles(const tstring& tag) {
    std::vector<Style> styles;
    std::vector<tstring> tokens(1);
    tstring raw;
    // Stores the style unless its name is stored already; a repeated style keeps its
    // tokens, so everything after it joins it.
    const auto store = [&] {
        // The front token exists here, because both calls of store come after a test for at least
        // two tokens.
        const bool known = std::any_of(styles.begin(), styles.end(),
                                       [&](const Style& style) { return style.tokens.front() == tokens.front(); });
        if (known) return;
        styles.push_back(Style{tokens, raw});
        tokens.clear();
        raw.clear();
    };
    for (std::size_t i = 0; i < tag.size(); ++i) {
        const wchar_t c = tag[i];
        // Runs before the blank test, so blanks inside the value survive while the one that ends
        // the name does not. "ruby ab c" gives the tokens ruby, ab and c, and the raw text "ab c".
        if (tokens.size() >= 2) raw.push_back(c);
        if (NHelper::isSpaceChar(c)) {
            // A run of blanks opens one new token, since an empty last token is reused. After a
            // stored style the list is empty, and the blank after "|" opens the next name.
            if (tokens.empty() || !tokens.back().empty()) tokens.emplace_back();
        } else if (c == kStyleSeparator) {
            if (i == 0 || !NHelper::isSpaceChar(tag[i - 1]) || tokens.size() < 2) return std::nullopt;
            // The "|" was added to raw at the top of this pass and is not part of the value.
            raw.pop_back();
            store();
        } else {
            // The list is empty only right after a "|", so "textSize 30 |ruby x" is refused for
            // lacking the blank.
            if (tokens.empty()) return std::nullopt;
            tokens.back().push_back(c);
        }
    }
    // Refuses a lone name such as "ruby" and a tag that ends right after a "|".
    if (tokens.size() < 2) return std::nullopt;
    store();
    return styles;
}

bool IsNumber(const std::vector<tstring>& tokens, int index) { return NHelper::checkTokensAreNumbers(tokens, {index}); }

// Does no range check of its own: callers first test the same token with IsNumber. A failed parse
// gives 0.
int IntAt(const std::vector<tstring>& tokens, int index) {
    return NHelper::parseInt(tokens[static_cast<std::size_t>(index)]).value_or(0);
}

// Unlike IntAt, this tests the token itself, so a value that is refused as a number counts as 0
// and does not fail the style.
float FloatAt(const std::vector<tstring>& tokens, int index) {
    return IsNumber(tokens, index) ? NHelper::parseFloat(tokens[static_cast<std::size_t>(index)]).value_or(0.f) : 0.f;
}

// The font a style names, under "Fonts/"; none, reported by the pool, when it does not load.
std::shared_ptr<Font> StyleFont(const tstring& name) {
    // The name is evaluated before its quotes are removed, so quotes in the evaluated text go as
    // well.
    const NFilepath path =
        NFilepath::CreateFromScriptPath(L"Fonts/", NHelper::removeQuotes(ScriptSide::Installed().EvalText(name)));
    return CFontMgr::PooledResource(path, StreamLifetime::temporary);
}

enum class StyleKind { none, textSize, textColour, textShadow, textFont, ruby, rubyAt, rubyFont };

// Which style the tokens are: one of the text style commands when the command accepts
// them, else a ruby style by its literal name. Nothing when the command table lacks a
// command (the failed check "iter != cmdMap.end()").
std::optional<StyleKind> KindOf(const std::vector<tstring>& tokens) {
    static const std::pair<const wchar_t*, StyleKind> kCommands[] = {{L"textSize", StyleKind::textSize},
                                                                     {L"textColour", StyleKind::textColour},
                                                                     {L"textShadow", StyleKind::textShadow},
                                                                     {L"textFont", StyleKind::textFont}};
    ScriptSide& script = ScriptSide::Installed();
    // The first command that accepts the tokens wins, and the ruby names are compared only after
    // all four have declined.
    for (const auto& [name, kind] : kCommands) {
        const std::optional<bool> match = script.StyleCommandMatches(name, tokens);
        if (!TDL_CHECK_AS_IN(match.has_value(), "iter != cmdMap.end()", "apply_style_string")) return std::nullopt;
        if (*match) return kind;
    }
    // A text style whose tokens its command refuses also comes through here. It ends as none,
    // which ApplyStyle skips without failing the tag.
    const tstring& name = tokens.front();
    if (name == L"ruby") return StyleKind::ruby;
    if (name == L"rubyAt") return StyleKind::rubyAt;
    if (name == L"rubyFont") return StyleKind::rubyFont;
    return StyleKind::none;
}

// Applies one style; false when it fails.
bool ApplyStyle(const Style& style, CFaceBuffer& target, std::vector<RubyInfo>& rubies, bool& rubyRecordMade) {
    const std::vector<tstring>& tokens = style.tokens;
    const std::optional<StyleKind> kind = KindOf(tokens);
    if (!kind) return false;
    // The tag's ruby record: made by its first ruby style, changed by the others.
    const auto record = [&]() -> RubyInfo* {
        // The flag belongs to one tag while the list spans several, so "ruby x | rubyAt 5" fills
        // one record and leaves an earlier tag's record alone.
        if (!rubyRecordMade) rubies.emplace_back();
        rubyRecordMade = true;
        return TDL_CHECK_AS_IN(!rubies.empty(), "!out_rubyinfo.empty()", "apply_style_string") ? &rubies.back()
                                                                                               : nullptr;
    };
    switch (*kind) {
        case StyleKind::none: return true;
        case StyleKind::textSize:
            if (!IsNumber(tokens, 1)) return false;
            target.setCharacterSize(IntAt(tokens, 1));
            return true;
        case StyleKind::textColour: {
            const NHelper::TokenColour colour = NHelper::getColourFromTokens(tokens, 1);
            if (colour.failed) return false;
            target.setFillColor(GradientColour(colour.colour, 1.f, CoreMath::Colour::White));
            return true;
        }
        case StyleKind::textShadow: {
            if (!IsNumber(tokens, 1)) return false;
            const NHelper::TokenColour colour = NHelper::getColourFromTokens(tokens, 3);
            // A colour that can't be read is accepted when token 1 is 0; the outline then becomes
            // white.
            if (colour.failed && IntAt(tokens, 1) != 0) return false;
            // The colour starts at token 3. As one hex token it leaves the offsets at 4 and 5,
            // otherwise they are read from 7 and 8.
            const int offsetAt = colour.fromHexToken ? 4 : 7;
            target.setOutlineThickness(FloatAt(tokens, 2));
            // The casts cut the fraction, so an offset of 1.9 becomes 1.
            target.setOutlineOffset(
                {static_cast<int>(FloatAt(tokens, offsetAt)), static_cast<int>(FloatAt(tokens, offsetAt + 1))});
            target.setOutlineColor(colour.failed ? CoreMath::Colour::White : colour.colour);
            return true;
        }
        case StyleKind::textFont: {
            auto font = StyleFont(tokens[1]);
            if (!font) return false;
            target.setFont(font);
            return true;
        }
        case StyleKind::ruby: {
            const tstring reading = NHelper::trim(style.raw);
            // A blank reading succeeds without making a record, so the tag's characters get no
            // ruby from it.
            if (reading.empty()) return true;
            RubyInfo* info = record();
            if (info) info->ruby = reading;
            return info != nullptr;
        }
        case StyleKind::rubyAt: {
            if (!IsNumber(tokens, 1)) return false;
            RubyInfo* info = record();
            if (info) info->absolute_offset = IntAt(tokens, 1);
            return info != nullptr;
        }
        case StyleKind::rubyFont: {
            // The tokens are renamed so that the textFont command judges them. If it declines, the
            // style is skipped and the tag goes on.
            std::vector<tstring> asFont = tokens;
            asFont.front() = L"textFont";
            if (!ScriptSide::Installed().StyleCommandMatches(L"textFont", asFont).value_or(false)) return true;
            auto font = StyleFont(tokens[1]);
            // The font is loaded now so that a bad name fails the tag; the record keeps just its
            // path, which placeRubyTexts loads later.
            if (!font) return false;
            RubyInfo* info = record();
            if (info) info->custom_font = font->getFilepath().GetText();
            return info != nullptr;
        }
    }
    return true;
}

}  // namespace

// An empty tag, as in "<>", succeeds and changes nothing. The first failing style stops the loop,
// and what the styles before it changed stays changed.
bool apply_style_string(const tstring& tag, CFaceBuffer& style, std::vector<RubyInfo>& out_rubyinfo) {
    if (tag.empty()) return true;
    const auto styles = SplitStyles(tag);
    if (!styles) return false;
    bool rubyRecordMade = false;
    for (const Style& entry : *styles) {
        if (!ApplyStyle(entry, style, out_rubyinfo, rubyRecordMade)) return false;
    }
    return true;
}

// Tests in_tag alone, which the ">" of the opening tag clears, so a text that ends inside a style
// pair still counts as complete.
bool markup_complete(const tstring& text, const MarkupScanner& scanner) {
    if (!scanner.in_tag) return true;
    BadMarkup(text);
    return false;
}

// Expects state.text to hold the plain characters gathered so far, because the ruby positions are
// taken from its size. While a pair is open, scanner.pending_style holds the style for the
// characters inside it.
int potential_style_parse(sTextbox& state, const tstring& text, bool markupOff, std::size_t index,
                          const CFaceBuffer& boxStyle, MarkupScanner& scanner, std::vector<RubyInfo>& out_rubyinfo) {
    if (markupOff) return kScanText;
    // A backslash makes the next character plain text, which is how a literal "<" or ">" gets
    // through.
    if (index > 0 && text[index - 1] == kBackslash) return kScanText;
    const wchar_t c = text[index];
    const bool last = index + 1 >= text.size();
    if (c == kOpen && !last && text[index + 1] != kSlash) {
        // Tags do not nest: pending_style stays set until the closing tag resets the scanner, so a
        // second opening tag before that is an error.
        if (scanner.in_tag || scanner.pending_style) return BadMarkup(text);
        scanner.in_tag = true;
        scanner.in_closing_tag = false;
        scanner.pending_style = boxStyle;
        return kScanMarkup;
    }
    // Reached by a "<" before a slash, and by one that is the last character of the text.
    if (c == kOpen) {
        if (scanner.in_closing_tag) return BadMarkup(text);
        scanner.in_tag = false;
        scanner.in_closing_tag = true;
        return kScanMarkup;
    }
    if (c != kClose) {
        if (!scanner.in_tag) return scanner.in_closing_tag ? kScanMarkup : kScanText;
        // Drops just the slash of a final "/>"; other slashes, such as those in a font path, stay
        // in the tag text.
        if (c != kSlash || last || text[index + 1] != kClose) scanner.tag_text.push_back(c);
        return kScanMarkup;
    }
    // The closing tag must end in "/>", so "</>" closes a pair. An opening tag written "<.../>"
    // also ends here, and its styles are not applied.
    if (index >= 2 && text[index - 1] == kSlash) {
        if (!scanner.in_tag && !scanner.in_closing_tag) return BadMarkup(text);
        scanner = MarkupScanner();
        // An end_idx of -1 marks a record whose base text is still open. Pairs without a ruby
        // style find the last record already ended and leave it alone.
        if (!out_rubyinfo.empty() && out_rubyinfo.back().end_idx == -1) {
            RubyInfo& ruby = out_rubyinfo.back();
            if (!TDL_CHECK_AS(ruby.start_idx != -1, "out_rubyinfo.back().start_idx != -1")) return kScanBad;
            // The end is inclusive. If the word began at 4 and state.text now holds 6 characters,
            // end_idx is 5 and the word is the 2 characters from 4.
            ruby.end_idx = static_cast<int>(state.text.size()) - 1;
            // The clamp keeps substr from throwing on a start past the end of the text.
            const auto start =
                static_cast<std::size_t>(std::clamp(ruby.start_idx, 0, static_cast<int>(state.text.size())));
            ruby.word =
                state.text.substr(start, static_cast<std::size_t>(std::max(0, ruby.end_idx - ruby.start_idx + 1)));
        }
        return kScanMarkup;
    }
    if (!scanner.in_tag || !scanner.pending_style) return BadMarkup(text);
    scanner.in_tag = false;
    if (!apply_style_string(scanner.tag_text, *scanner.pending_style, out_rubyinfo)) return BadMarkup(text);
    // A start of -1 means this tag has just made the record; its base text begins at the next
    // character added to state.text.
    if (!out_rubyinfo.empty() && out_rubyinfo.back().start_idx == -1) {
        out_rubyinfo.back().start_idx = static_cast<int>(state.text.size());
    }
    scanner.tag_text.clear();
    return kScanMarkup;
}

}  // namespace tdl::Formatter
