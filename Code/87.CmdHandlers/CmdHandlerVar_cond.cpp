#include <algorithm>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

#include "00.Core/CoreHelper.h"
#include "87.CmdHandlers/CmdHandlerScript_shared.h"
#include "87.CmdHandlers/CmdHandlerVar.h"
#include "88.Managers/CommandMgr/CommandMgr.h"
#include "88.Managers/CommandMgr/CommandTable.h"
#include "88.Managers/ParserMgr/ParseHandler.h"
#include "88.Managers/ParserMgr/ParserMgr.h"
#include "88.Managers/VarParserMgr/VarParser/Splices.h"
#include "88.Managers/VarParserMgr/VarParserMgr.h"
#include "89.Misc/HelperFormat.h"
#include "89.Misc/HelperLineTokens.h"
#include "89.Misc/HelperNumbers.h"
#include "89.Misc/HelperText.h"
#include "89.Misc/HelperTokens.h"
#include "90.Utility/Check/FailedCheck.h"
#include "90.Utility/Foundation/ScopedCount.h"
#include "90.Utility/Foundation/WideFormat.h"
#include "90.Utility/Log/Log.h"
#include "Platform/Memory/ProcessState.h"

// Conditions and loops: if, elseif, else and forRun. None opens a block: the command to
// run is the rest of the line, executed as a line of its own on the same parser.

namespace tdl::NCommands {

namespace {

using ScriptShared::LinePlace;
using Tokens = std::vector<tstring>;

Tokens Tokenize(const tstring& line) { return NHelper::tokenizeLine(line, {}); }

Tokens Slice(const Tokens& tokens, std::size_t from, std::size_t to) {
    return Tokens(tokens.begin() + static_cast<std::ptrdiff_t>(from), tokens.begin() + static_cast<std::ptrdiff_t>(to));
}

// The index of the first raw token after the condition that starts at token 1: the
// condition ends with the token that closes its parentheses and {{...}} groups, so a
// spaced condition such as "( a == 1 )" is one condition whatever words it holds.
std::size_t ConditionEnd(const Tokens& raw) {
    int parens = 0;
    int braces = 0;
    bool quoted = false;
    for (std::size_t i = 1; i < raw.size(); ++i) {
        const tstring& token = raw[i];
        for (std::size_t j = 0; j < token.size(); ++j) {
            const wchar_t c = token[j];
            const bool pairs = j + 1 < token.size() && token[j + 1] == c;
            if (c == L'"' && (j == 0 || token[j - 1] != L'\\')) {
                quoted = !quoted;
            } else if (quoted) {
                continue;
            } else if (c == L'(') {
                ++parens;
            } else if (c == L')' && parens > 0) {
                --parens;
            } else if (c == L'{' && pairs) {
                ++braces;
                ++j;
            } else if (c == L'}' && pairs && braces > 0) {
                --braces;
                ++j;
            }
        }
        if (parens == 0 && braces == 0 && !quoted) return i + 1;
    }
    return raw.size();
}

// The condition's value as text, its {{...}} and (...) groups evaluated without logging.
// The string values of {{...}} groups are handed to the parentheses as values, so a text
// a variable holds is never read as an expression.
Tokens ExpandCondition(const Tokens& raw, std::size_t end) {
    const tstring text = NHelper::joinTokens(Slice(raw, 1, end));
    if (!CVarParserMgr::Exists()) return Tokenize(text);
    CVarParserMgr& mgr = CVarParserMgr::GetInstance();
    Calc::Splices splices;
    const tstring braces = mgr.ExpandBraces(text, false, &splices, &splices);
    return Tokenize(mgr.ExpandParentheses(braces, false, &splices));
}

// A command word that expansion would change cannot be told apart from the condition's
// own value; the command must be written as it is.
bool IsPlainCommandWord(const tstring& word) {
    return word.find(L"{{") == tstring::npos && word.find(L'(') == tstring::npos;
}

// The parsed head of an if or elseif line: its raw tokens, where the command starts, and
// the condition's value (empty when it expanded to nothing).
struct ConditionLine {
    Tokens raw;
    std::size_t command = 0;
    Tokens condition;
};

// False (answer 15) when the line holds no command after its condition.
bool ReadConditionLine(const ParseInfo& source, ConditionLine& line) {
    line.raw = Tokenize(source.line_non_parsed);
    if (line.raw.size() < 3) return false;
    line.command = ConditionEnd(line.raw);
    if (line.command >= line.raw.size()) return false;
    line.condition = ExpandCondition(line.raw, line.command);
    return true;
}

bool CommandFound(const ConditionLine& line) {
    return line.condition.size() <= 1 && IsPlainCommandWord(line.raw[line.command]);
}

// True or false; nothing (logged) for any other text.
std::optional<bool> ConditionValue(const ConditionLine& line) {
    const tstring value = line.condition.empty() ? tstring() : line.condition[0];
    if (!NHelper::checkStringIsBool(value)) {
        LogOrPrint(fmt::format(L"condition expression: '{}' is not a boolean.", value), LOG_ERROR);
        return std::nullopt;
    }
    return NHelper::checkStringIsTrue(value);
}

// A condition's command runs inside the condition's own run, holding its copies of the
// rest of the line: conditions that follow one another on a line ("if a if b if c ...")
// nest, and are bounded. Far deeper than a script writes them.
constexpr int kMaxConditionNesting = 16;

// The depth of the condition commands running now, one inside the other, and the chain
// whose links run one after another: "if a ... else if b ... else if c ..." on one line
// is flat, however many links it has.
struct ConditionNesting {
    int depth = 0;
    // The depth of the link a chain runs now: the if at that depth hands the link after
    // it back to the chain instead of running it inside itself. -1 for none.
    int linkDepth = -1;
    // The link the link just run handed back, with its parse type; empty at the chain's end.
    std::optional<std::pair<tstring, ParseType>> nextLink;
};

ConditionNesting& Nesting() { return platform::ProcessState::Get<ConditionNesting>(); }

// The chosen tokens as the text of a line of its own. A single token is unquoted, so a
// command holding blanks, "else" or "|" can be written as one quoted token.
tstring PartText(const Tokens& part) {
    return part.size() == 1 ? NHelper::removeQuotes(part[0]) : NHelper::joinTokens(part);
}

ParseType PartParseType(const ParseInfo& source, const tstring& text) {
    return text.find(L'|') != tstring::npos ? ParseType::other_source : source.parse_type;
}

// Runs the chosen tokens as a line of the source parser, one condition deeper.
CommandResult RunNested(const ParseInfo& source, const Tokens& part) {
    int& depth = Nesting().depth;
    if (depth >= kMaxConditionNesting) {
        LogOrPrint(fmt::format(L"conditions nested deeper than {} on one line{}: the rest of the line is not run",
                               kMaxConditionNesting, LinePlace(source)),
                   LOG_ERROR);
        return CommandResult::failed;
    }
    const ScopedCount nested(depth);
    const tstring text = PartText(part);
    ParseHandler handler(text, PartParseType(source, text));
    return ParseHandler::ParseLineOnParser(source.source_parser_unique_id, handler);
}

// An else part that is an if line of its own: the next link of a chain.
bool IsChainLink(const Tokens& part) {
    if (!CCommandMgr::Exists() || !CCommandMgr::GetInstance()._commands) return false;
    const NCommand& vif = *CCommandMgr::GetInstance().Commands()->vif;
    return vif.checkCommandNameMatch(part[0]);
}

// Runs the links of a chain one after another, each as a line of the source parser at the
// depth of the chain's first if, until a link hands none back. The first if answers as for
// any else part it ran: 0, or 18 when a link's command waits for a background fetch, so
// that the whole line runs again.
CommandResult RunChain(const ParseInfo& source, const Tokens& part) {
    ConditionNesting& nesting = Nesting();
    tstring text = PartText(part);
    ParseType parseType = PartParseType(source, text);
    for (;;) {
        nesting.linkDepth = nesting.depth;
        nesting.nextLink.reset();
        ParseHandler handler(std::move(text), parseType);
        const CommandResult result = ParseHandler::ParseLineOnParser(source.source_parser_unique_id, handler);
        nesting.linkDepth = -1;
        if (result == CommandResult::retry) return CommandResult::retry;
        if (!nesting.nextLink) return CommandResult::success;
        std::tie(text, parseType) = std::move(*nesting.nextLink);
    }
}

// The position of the first token from `from` on that names the else command; -1 for none.
int FindElse(const Tokens& raw, std::size_t from) {
    if (!CCommandMgr::Exists() || !CCommandMgr::GetInstance()._commands) return -1;
    const NCommand& velse = *CCommandMgr::GetInstance().Commands()->velse;
    for (std::size_t i = from; i < raw.size(); ++i) {
        if (velse.checkCommandNameMatch(raw[i])) return static_cast<int>(i);
    }
    return -1;
}

// Every "{}" of the pattern (and every other replacement field) stands for `number`; "{{"
// and "}}" are single braces. A pattern that does not format is logged and kept as it is.
tstring FormatWithNumber(const tstring& pattern, int number) {
    const auto fields = std::count(pattern.begin(), pattern.end(), L'{');
    const std::vector<NHelper::FormatArg> args(static_cast<std::size_t>(fields) + 1, NHelper::FormatArg(number));
    return NHelper::formatCommand(pattern, args);
}

bool ChainContinues(CommandResult prev) { return prev == CommandResult::chain_open || prev == CommandResult::retry; }

CommandResult NotInChain(CommandResult prev) {
    LogOrPrint(fmt::format(L"previous command not an 'if' or 'elseif'. value: '{}' ", static_cast<int>(prev)),
               LOG_ERROR);
    return CommandResult::failed;
}

}  // namespace

CommandResult Execute_if(const ParseInfo& source) {
    ConditionNesting& nesting = Nesting();
    // A link of a chain; whatever runs inside it is none.
    const bool link = nesting.linkDepth == nesting.depth;
    nesting.linkDepth = -1;
    ConditionLine line;
    if (!ReadConditionLine(source, line)) return CommandResult::invalid_tokens;
    const int elseAt = FindElse(line.raw, line.command);
    if (!CommandFound(line)) {
        LogOrPrint(tstring(L"no true command"), LOG_ERROR);
        return CommandResult::failed;
    }
    const std::optional<bool> condition = ConditionValue(line);
    if (!condition) return CommandResult::failed;

    const std::size_t end = line.raw.size();
    const std::size_t split = elseAt < 0 ? end : static_cast<std::size_t>(elseAt);
    const Tokens part =
        *condition ? Slice(line.raw, line.command, split) : (elseAt < 0 ? Tokens() : Slice(line.raw, split + 1, end));
    if (part.empty()) return (*condition || elseAt >= 0) ? CommandResult::success : CommandResult::chain_open;
    if (!*condition && IsChainLink(part)) {
        if (!link) return RunChain(source, part);
        const tstring text = PartText(part);
        nesting.nextLink.emplace(text, PartParseType(source, text));
        return CommandResult::success;
    }
    if (RunNested(source, part) == CommandResult::wait_threaded_fetch) return CommandResult::retry;
    return elseAt >= 0 ? CommandResult::success : CommandResult::chain_closed;
}

CommandResult Execute_velseif(const ParseInfo& source) {
    if (source.prev_result == CommandResult::chain_closed) return CommandResult::chain_closed;
    if (!ChainContinues(source.prev_result)) return NotInChain(source.prev_result);

    ConditionLine line;
    if (!ReadConditionLine(source, line)) return CommandResult::invalid_tokens;
    const std::optional<bool> condition = ConditionValue(line);
    if (!condition) return CommandResult::failed;
    if (!TDL_CHECK_AS(CommandFound(line), "posCmdIdx >= 0")) return CommandResult::failed;
    if (!*condition) return CommandResult::chain_open;
    return RunNested(source, Slice(line.raw, line.command, line.raw.size())) == CommandResult::wait_threaded_fetch
               ? CommandResult::retry
               : CommandResult::chain_closed;
}

CommandResult Execute_else(const ParseInfo& source) {
    if (source.prev_result == CommandResult::chain_closed) return CommandResult::chain_closed;
    if (!ChainContinues(source.prev_result)) return NotInChain(source.prev_result);

    const Tokens raw = Tokenize(source.line_non_parsed);
    if (raw.size() < 2) return CommandResult::success;
    return RunNested(source, Slice(raw, 1, raw.size())) == CommandResult::wait_threaded_fetch ? CommandResult::retry
                                                                                              : CommandResult::success;
}

CommandResult Execute_forRun(const ParseInfo& source) {
    Parser* parser = CParserMgr::Exists() && CParserMgr::GetInstance().HasMainParser()
                         ? CParserMgr::GetInstance().CurParser_Parsing_Optional()
                         : nullptr;
    if (!parser) return CommandResult::script_only;
    if (!NHelper::checkTokensAreNumbers(source.tokens, {1, 2})) return CommandResult::invalid_tokens;
    const tstring pattern = NHelper::removeQuotes(ParseHandler::JoinTokensFrom(source.tokens, 3));
    const std::optional<int> first = NHelper::parseInt(source.tokens[1]);
    const std::optional<int> last = NHelper::parseInt(source.tokens[2]);
    if (!first || !last || *first >= *last) return CommandResult::invalid_tokens;

    if (CoreHelper::IsGameplayMode()) std::ignore = parser->setParserState(ParserState::WAIT_PARSE_EVENT);
    const int unique_id = parser->run_info.unique_id;
    for (int i = *first;; ++i) {
        const tstring text = FormatWithNumber(pattern, i);
        ParseHandler handler(
            CVarParserMgr::Exists() ? CVarParserMgr::GetInstance().EvalTextWithParentheses(text) : text,
            ParseType::other_source);
        // Every number runs, also when two of them give the same text.
        ParseHandler::DispatchLineNoEventFlag(unique_id, handler, ParseHandler::kAlwaysQueue);
        if (i == *last) break;
    }
    return CommandResult::success;
}

}  // namespace tdl::NCommands
