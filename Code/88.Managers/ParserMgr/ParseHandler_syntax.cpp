#include <algorithm>
#include <iterator>
#include <memory>

#include "00.Core/CoreHelper.h"
#include "00.Core/VNState/LineMacroOrder.h"
#include "00.Core/VNState/SysVars.h"
#include "88.Managers/ParserMgr/ParseHandler.h"
#include "88.Managers/ParserMgr/Parser/LineForms.h"
#include "88.Managers/ParserMgr/Parser/ScriptStream.h"
#include "88.Managers/ParserMgr/ParserMgr.h"
#include "88.Managers/ParserMgr/SyntaxCommands.h"
#include "89.Misc/HelperLineTokens.h"
#include "89.Misc/HelperRegex.h"
#include "89.Misc/HelperText.h"

// The line syntax around the commands: separators, comments and macros.

namespace tdl {

// A macro may lengthen a line by as much as a line a script holds, no more.
static_assert(NHelper::kMostMacroGrowth == ScriptStream::kMaxLineBytes);

namespace {

// A piece ends with the separator and the blank before it; neither belongs to a command,
// nor do the blanks and one "~" at its start.
std::wstring_view ClosePiece(std::wstring_view piece) {
    if (!piece.empty() && piece.back() == L'|') {
        piece.remove_suffix(1);
        if (!piece.empty()) piece.remove_suffix(1);
    }
    piece = NHelper::trimStartView(piece);
    if (!piece.empty() && piece.front() == L'~') piece.remove_prefix(1);
    return piece;
}

// The position of the first "|" of `s` from `from` on that separates two commands: a blank
// before it, a blank or the end after it, outside quotes and parentheses; npos for none. The
// text from `from` on holds whole commands.
std::size_t NextSeparator(std::wstring_view s, std::size_t from) {
    bool inQuotes = false;
    bool inParens = false;
    for (std::size_t i = from; i < s.size(); ++i) {
        const wchar_t c = s[i];
        if (c != L'|') {
            if (c == L'"') {
                inQuotes = !inQuotes;
            } else if (!inQuotes && c == L'(') {
                inParens = true;
            } else if (!inQuotes && c == L')') {
                inParens = false;
            }
            continue;
        }
        const bool blankBefore = i > 0 && NHelper::isSpaceChar(s[i - 1]);
        const bool blankOrEndAfter = i + 1 == s.size() || NHelper::isSpaceChar(s[i + 1]);
        if (blankBefore && blankOrEndAfter && !inQuotes && !inParens) return i;
    }
    return std::wstring_view::npos;
}

// The commands of `form` from `from` to `to`, as their line held them.
tstring JoinCommands(const LineForms::Form& form, std::size_t from, std::size_t to) {
    tstring text;
    for (std::size_t i = from; i < to; ++i) {
        if (i > from) text += L" | ";
        text += form[i].text;
    }
    return text;
}

std::vector<tstring> OnePiece(std::wstring_view piece) {
    std::vector<tstring> pieces;
    pieces.emplace_back(piece);
    return pieces;
}

bool MacrosEnabled() {
    if (!CParserMgr::Exists()) return true;
    CParserMgr& mgr = CParserMgr::GetInstance();
    if (!mgr.HasMainParser()) return true;
    Parser* parsing = mgr.CurParser_Parsing_Optional();
    return !parsing || parsing->run_info.using_macros.getCurVal(true);
}

// The command macro that stands for the command word `word`, or null.
const SysVars::MacroInfo* CommandMacroFor(const tstring& word, const SyntaxCommands& syntax) {
    SysVars* sys = CoreHelper::SysVarsIfAny();
    if (!sys) return nullptr;
    const SysVars::MacroRes& macros = sys->commandMacros.getCurVal(true);
    if (macros.empty() || !MacrosEnabled() || syntax.IsMacroCommandWord(word)) return nullptr;
    const auto found = macros.find(word);
    return found == macros.end() ? nullptr : &found->second;
}

}  // namespace

std::vector<tstring> ParseHandler::SplitCommands(const tstring& line) { return SplitCommands(line, SyntaxCommands()); }

std::vector<tstring> ParseHandler::SplitCommands(const tstring& line, const SyntaxCommands& syntax) {
    std::wstring_view s = NHelper::trimStartView(line);
    if (!s.empty() && s.front() == L'~') s.remove_prefix(1);
    if (syntax.IsConditionChainLine(s)) return OnePiece(s);
    return SplitAtSeparators(s);
}

std::vector<tstring> ParseHandler::SplitAtSeparators(std::wstring_view s) {
    if (s.find(L'|') == std::wstring_view::npos) return OnePiece(ClosePiece(s));

    std::vector<tstring> pieces;
    std::size_t start = 0;
    for (std::size_t at; (at = NextSeparator(s, start)) != std::wstring_view::npos; start = at + 1) {
        pieces.emplace_back(ClosePiece(s.substr(start, at + 1 - start)));
    }
    pieces.emplace_back(ClosePiece(s.substr(start)));
    return pieces;
}

std::size_t ParseHandler::LaterDefinitionAt(std::wstring_view text, const SyntaxCommands& syntax) {
    // Split as SplitCommands splits a line: a condition chain is one command.
    std::wstring_view s = NHelper::trimStartView(text);
    if (!s.empty() && s.front() == L'~') s.remove_prefix(1);
    if (s.find(L'|') == std::wstring_view::npos || syntax.IsConditionChainLine(s)) return std::wstring_view::npos;
    const auto offset = static_cast<std::size_t>(s.data() - text.data());
    for (std::size_t at = 0; (at = NextSeparator(s, at)) != std::wstring_view::npos; ++at) {
        if (syntax.IsMacroDefinition(ClosePiece(s.substr(at + 1)))) return offset + at - 1;
    }
    return std::wstring_view::npos;
}

std::wstring_view ParseHandler::StripLineComment(std::wstring_view text) {
    // Most lines hold no "/" at all: one search settles them.
    const std::size_t firstSlash = text.find(L'/');
    if (firstSlash == std::wstring_view::npos) return text;
    bool inQuotes = std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(firstSlash), L'"') % 2 != 0;
    std::size_t pending = tstring::npos;
    for (std::size_t i = firstSlash; i < text.size(); ++i) {
        const wchar_t c = text[i];
        if (c != L'/') {
            if (c == L'"') inQuotes = !inQuotes;
            pending = tstring::npos;
            continue;
        }
        if (inQuotes) {
            pending = tstring::npos;
        } else if (pending == tstring::npos) {
            pending = i;
        } else {
            // "://" as in a URL keeps the whole line.
            if (pending > 0 && text[pending - 1] == L':') return text;
            return text.substr(0, pending);
        }
    }
    return text;
}

bool ParseHandler::LineMacrosInEffect() {
    SysVars* sys = CoreHelper::SysVarsIfAny();
    return sys && !sys->macros.getCurVal(true).empty() && MacrosEnabled();
}

bool ParseHandler::IsCommandMacroWord(const tstring& word) {
    // Most games define none: their words are told apart without a look at the command table.
    SysVars* sys = CoreHelper::SysVarsIfAny();
    if (!sys || sys->commandMacros.getCurVal(true).empty()) return false;
    return CommandMacroFor(word, SyntaxCommands()) != nullptr;
}

bool ParseHandler::StartMacrosInEffect() {
    if (!LineMacrosInEffect()) return false;
    const SysVars::MacroRes& macros = CoreHelper::SysVarsIfAny()->macros.getCurVal(true);
    return std::ranges::any_of(macros, [](const auto& macro) {
        const auto re = NHelper::compiledRegex(macro.first);
        return re && re->AnchoredAtStart();
    });
}

std::optional<std::size_t> ParseHandler::RewritePartStart(tstring& text, std::size_t& at, std::size_t& room) {
    if (!LineMacrosInEffect()) return std::nullopt;
    const SysVars::MacroRes& macros = CoreHelper::SysVarsIfAny()->macros.getCurVal(true);
    // Where the text as it was goes on, counted from the end, which the rewrites keep.
    std::optional<std::size_t> keptFromEnd;
    for (const auto& [pattern, macro] : macros) {
        const std::optional<NHelper::StartRewrite> start =
            NHelper::applyMacroAtStart(std::wstring_view(text).substr(at), pattern, macro.result, room);
        if (!start) continue;
        const std::size_t fromEnd = text.size() - at - start->kept;
        keptFromEnd = std::min(keptFromEnd.value_or(fromEnd), fromEnd);
        NHelper::writeStartInPlace(text, at, *start);
    }
    if (!keptFromEnd) return std::nullopt;
    return text.size() - *keptFromEnd;
}

std::optional<tstring> ParseHandler::ApplyLineMacros(std::wstring_view text, const SyntaxCommands& syntax,
                                                     std::optional<std::uint64_t>& seen, bool startRewritten,
                                                     std::size_t& room, bool* keptDefinition) {
    if (syntax.IsLeftAsWritten(text) || !LineMacrosInEffect()) return std::nullopt;
    // A definition is never rewritten: the line reads the commands from it on once it has run.
    const std::size_t kept = keptDefinition ? LaterDefinitionAt(text, syntax) : std::wstring_view::npos;
    std::optional<tstring> rewritten = RewriteByLineMacros(text.substr(0, kept), seen, startRewritten, room);
    seen = LineMacroOrder::Latest();
    if (kept == std::wstring_view::npos) return rewritten;
    *keptDefinition = true;
    if (rewritten) rewritten->append(text.substr(kept));
    return rewritten;
}

void ParseHandler::ReadByMacros(LineText& text, int index, const SyntaxCommands& syntax) const {
    while (index >= text.unread) {
        int from = text.unread;
        while (from < text.count && syntax.IsLeftAsWritten(text.At(from).text)) ++from;
        text.unread = from;
        // The command at `index` runs as written, or no macro is there to read it yet.
        if (from > index || from >= text.count || !LineMacrosInEffect()) return;
        ReadRest(text, from, macros_seen, syntax);
    }
    if (index > 0 && MacrosUnread(text.seen)) ReadRest(text, index, text.seen, syntax);
}

void ParseHandler::ReadRest(LineText& text, int from, std::optional<std::uint64_t> seen, const SyntaxCommands& syntax) {
    const LineForms::Form& form = *text.form;
    const auto first = static_cast<std::size_t>(from - text.base);
    const int definition = NextDefinition(form, static_cast<int>(first) + 1, syntax);
    const std::size_t end = definition == LineText::kNone ? form.size() : static_cast<std::size_t>(definition);
    std::optional<tstring> rewritten = ApplyLineMacros(JoinCommands(form, first, end), syntax, seen, true, text.room);
    text.seen = seen;
    int unread = definition == LineText::kNone ? LineText::kNone : text.base + definition;
    if (rewritten) {
        LineForms::Form made = LineForms::Make(SplitAtSeparators(*rewritten), syntax);
        if (definition != LineText::kNone) unread = from + static_cast<int>(made.size());
        made.insert(made.end(), form.begin() + static_cast<std::ptrdiff_t>(end), form.end());
        text.form = std::make_shared<const LineForms::Form>(std::move(made));
        text.base = from;
        text.count = from + static_cast<int>(text.form->size());
    }
    text.unread = unread;
}

int ParseHandler::NextDefinition(const LineForms::Form& form, int from, const SyntaxCommands& syntax) {
    for (auto i = static_cast<std::size_t>(std::max(from, 0)); i < form.size(); ++i) {
        if (syntax.IsMacroDefinition(form[i].text)) return static_cast<int>(i);
    }
    return LineText::kNone;
}

bool ParseHandler::MacrosUnread(std::optional<std::uint64_t> seen) {
    return (!seen || *seen < LineMacroOrder::Latest()) && LineMacrosInEffect();
}

std::optional<tstring> ParseHandler::RewriteByLineMacros(std::wstring_view line, std::optional<std::uint64_t> seen,
                                                         bool startRewritten, std::size_t& room) {
    const SysVars::MacroRes& macros = CoreHelper::SysVarsIfAny()->macros.getCurVal(true);
    std::optional<tstring> result;
    for (const auto& [pattern, macro] : macros) {
        const std::wstring_view text = result ? std::wstring_view(*result) : line;
        // Each place of a line meets each macro once: a macro that rewrote the line this part
        // comes from has been at every place of it but its start, which starts a line only here.
        std::optional<tstring> replaced;
        if (!seen || macro.order > *seen) {
            replaced = NHelper::applyMacro(text, pattern, macro.result, room);
        } else if (!startRewritten) {
            if (std::optional<NHelper::StartRewrite> start =
                    NHelper::applyMacroAtStart(text, pattern, macro.result, room)) {
                replaced = start->head + tstring(text.substr(start->kept));
            }
        }
        if (replaced && *replaced != text) result = std::move(replaced);
    }
    return result;
}

bool ParseHandler::WorksOutItsGroups(const std::vector<tstring>& tokens, const SyntaxCommands& syntax) {
    if (tokens.empty()) return false;
    const SysVars::MacroInfo* macro = CommandMacroFor(tokens.front(), syntax);
    return syntax.IsAssignmentWord(macro ? SyntaxCommands::FirstWord(NHelper::trimStartView(macro->result))
                                         : tokens.front());
}

bool ParseHandler::ApplyCommandMacros(std::vector<tstring>& tokens, const SyntaxCommands& syntax) {
    const SysVars::MacroInfo* macro = tokens.empty() ? nullptr : CommandMacroFor(tokens.front(), syntax);
    if (!macro) return false;
    std::vector<tstring> expanded = NHelper::tokenizeLine(macro->result, {});
    tokens.erase(tokens.begin());
    tokens.insert(tokens.begin(), std::make_move_iterator(expanded.begin()), std::make_move_iterator(expanded.end()));
    return true;
}

}  // namespace tdl
