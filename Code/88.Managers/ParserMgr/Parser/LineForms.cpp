/*
 * Splits a line into commands and works out for each what no variable decides: where a kept
 * command line starts, the tokens of its head, or where the head's braces stand. Get answers from
 * a map keyed by the line and falls back on Make; both Make overloads build through FormOf.
 */
#include "88.Managers/ParserMgr/Parser/LineForms.h"

#include <string_view>
#include <utility>
#include <vector>

#include "88.Managers/ParserMgr/ParseHandler.h"
#include "88.Managers/ParserMgr/SyntaxCommands.h"
#include "89.Misc/HelperLineTokens.h"
#include "89.Misc/HelperText.h"
#include "Platform/Memory/ProcessState.h"

namespace tdl {

namespace {

struct LineCaching {
    bool on = true;
};

bool& CachingFlag() { return platform::ProcessState::Get<LineCaching>().on; }

LineForms::Command CommandForm(tstring text, const SyntaxCommands& syntax, bool keep) {
    LineForms::Command command;
    command.text = std::move(text);
    std::wstring_view bare = command.text;
    if (!bare.empty() && bare.front() == L'.') bare.remove_prefix(1);
    command.asWritten = syntax.IsLuaLine(bare) || syntax.IsConditionChainLine(bare);
    if (!command.asWritten) command.keptAt = syntax.KeptLineStart(bare);
    if (command.keptAt != std::wstring_view::npos) {
        NHelper::tokenizeLine(bare.substr(command.keptAt), {}, command.keptTokens);
    }
    // Needs keptAt settled first, since the head is cut there; an as-written command leaves it at
    // npos and so has its whole text as head.
    const std::wstring_view head = LineForms::Head(command, bare);
    command.plain = !command.asWritten && head.find_first_of(L"{}") == std::wstring_view::npos;
    command.expression = LineForms::IsParenthesised(NHelper::trimView(bare));
    if (command.asWritten || command.plain) {
        command.rejoins = NHelper::tokenizeLine(head, {}, command.tokens);
    } else if (keep) {
        // For "add {{a}} 5" the shape holds the tokens add, a group and 5, with 4 literal
        // characters before the group and 2 after it.
        command.braces.emplace(head);
        command.shape = BraceTokens::Of(head, *command.braces);
    }
    return command;
}

LineForms::Form FormOf(std::vector<tstring> pieces, const SyntaxCommands& syntax, bool keep) {
    LineForms::Form form;
    for (tstring& text : pieces) form.push_back(CommandForm(std::move(text), syntax, keep));
    return form;
}

}  // namespace

// The key is the text alone, so `syntax` must answer the same for as long as forms are kept. The
// caching flag is not consulted here.
std::shared_ptr<const LineForms::Form> LineForms::Get(const tstring& line, const SyntaxCommands& syntax) {
    if (line.size() > kLongestKept) return std::make_shared<const Form>(Make(line, syntax, false));
    const auto found = _forms.find(line);
    if (found != _forms.end()) return found->second;
    // Forms already handed out live on through their shared_ptr.
    if (_forms.size() >= kLimit) _forms.clear();
    return _forms.emplace(line, std::make_shared<const Form>(Make(line, syntax, true))).first->second;
}

LineForms::Form LineForms::Make(const tstring& line, const SyntaxCommands& syntax, bool keep) {
    return FormOf(ParseHandler::SplitCommands(line, syntax), syntax, keep);
}

LineForms::Form LineForms::Make(std::vector<tstring> pieces, const SyntaxCommands& syntax) {
    return FormOf(std::move(pieces), syntax, false);
}

std::wstring_view LineForms::KeptHead(std::wstring_view text) { return NHelper::trimView(text); }

void LineForms::SetCaching(bool on) { CachingFlag() = on; }

bool LineForms::Caching() { return CachingFlag(); }

}  // namespace tdl
