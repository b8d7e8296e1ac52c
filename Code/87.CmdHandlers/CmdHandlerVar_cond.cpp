#include <algorithm>
#include <optional>
#include <tuple>
#include <variant>
#include <vector>

#include "00.Core/CoreHelper.h"
#include "87.CmdHandlers/CmdHandlerScript_shared.h"
#include "87.CmdHandlers/CmdHandlerVar.h"
#include "87.CmdHandlers/ConditionChain.h"
#include "88.Managers/CommandMgr/CommandMgr.h"
#include "88.Managers/CommandMgr/CommandTable.h"
#include "88.Managers/ParserMgr/ParseHandler.h"
#include "88.Managers/ParserMgr/Parser/Parser.h"
#include "88.Managers/ParserMgr/ParserMgr.h"
#include "88.Managers/VarParserMgr/VarParser/Splices.h"
#include "88.Managers/VarParserMgr/VarParser/VarParser.h"
#include "88.Managers/VarParserMgr/VarParserMgr.h"
#include "89.Misc/HelperFormat.h"
#include "89.Misc/HelperLineTokens.h"
#include "89.Misc/HelperNumbers.h"
#include "89.Misc/HelperText.h"
#include "89.Misc/HelperTokens.h"
#include "89.Misc/TokenGroups.h"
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

// The index of the first raw token after the condition that starts after the condition
// command at `at`: the condition ends with the token that closes its parentheses and {{...}}
// groups, so a spaced condition such as "( a == 1 )" is one condition whatever words it holds.
std::size_t ConditionEnd(const Tokens& raw, std::size_t at) {
    NHelper::TokenGroups groups;
    for (std::size_t i = at + 1; i < raw.size(); ++i) {
        groups.Read(raw[i]);
        if (!groups.Open()) return i + 1;
    }
    return raw.size();
}

// The condition's value as text, its {{...}} and (...) groups evaluated without logging:
// a condition that does not evaluate is reported as a condition (ConditionValue). The
// string values of {{...}} groups are handed to the parentheses as values, so a text a
// variable holds is never read as an expression.
Tokens ExpandCondition(const Tokens& raw, std::size_t from, std::size_t end) {
    const tstring text = NHelper::joinTokens(Slice(raw, from, end));
    if (!CVarParserMgr::Exists()) return Tokenize(text);
    CVarParserMgr& mgr = CVarParserMgr::GetInstance();
    mgr.GetVarParser()->ForgetLastFailure();
    Calc::Splices splices;
    const tstring braces = mgr.ExpandBraces(text, false, &splices, &splices);
    return Tokenize(mgr.ExpandParentheses(braces, false, &splices));
}

// A command word that expansion would change cannot be told apart from the condition's
// own value; the command must be written as it is.
bool IsPlainCommandWord(const tstring& word) {
    return word.find(L"{{") == tstring::npos && word.find(L'(') == tstring::npos;
}

// The parsed head of an if or elseif command that stands at token `at` of a line's raw
// tokens: where its command starts, and the condition's value (empty when it expanded to
// nothing).
struct ConditionLine {
    std::size_t command = 0;
    Tokens condition;
};

// False (answer 15) when the command holds no command after its condition. The condition is
// worked out where `expand` says so; else its value stays empty.
bool ReadConditionLine(const Tokens& raw, std::size_t at, ConditionLine& line, bool expand) {
    if (raw.size() < at + 3) return false;
    line.command = ConditionEnd(raw, at);
    if (line.command >= raw.size()) return false;
    if (expand) line.condition = ExpandCondition(raw, at + 1, line.command);
    return true;
}

bool CommandFound(const Tokens& raw, const ConditionLine& line) {
    return line.condition.size() <= 1 && IsPlainCommandWord(raw[line.command]);
}

// Why the condition just expanded gave no value, as a line to follow the condition's
// error; empty when no expression of it failed.
tstring FailureLine() {
    if (!CVarParserMgr::Exists()) return {};
    const tstring& failure = CVarParserMgr::GetInstance().GetVarParser()->LastFailure();
    return failure.empty() ? tstring() : L"\n" + failure;
}

// True or false; nothing (logged) for any other text.
std::optional<bool> ConditionValue(const ConditionLine& line) {
    const tstring value = line.condition.empty() ? tstring() : line.condition[0];
    if (!NHelper::checkStringIsBool(value)) {
        LogOrPrint(fmt::format(L"condition expression: '{}' is not a boolean.{}", value, FailureLine()), LOG_ERROR);
        return std::nullopt;
    }
    return NHelper::checkStringIsTrue(value);
}

// A condition's command runs inside the condition's own run, holding its copies of the
// rest of the line: conditions that follow one another on a line ("if a if b if c ...")
// nest, and are bounded. Far deeper than a script writes them. The links of a chain
// ("if a ... else if b ... else if c ...") do not nest: one run reads them in turn.
constexpr int kMaxConditionNesting = 16;
// A line that waits goes on in a part at each depth.
static_assert(ResumePath::kMostParts == kMaxConditionNesting);

// The depth of the condition commands running now, one inside the other.
struct ConditionNesting {
    int depth = 0;
};

ConditionNesting& Nesting() { return platform::ProcessState::Get<ConditionNesting>(); }

// The chosen tokens as the text of a line of its own. A single token is unquoted, so a
// command holding blanks, "else" or "|" can be written as one quoted token.
tstring PartText(const Tokens& part) {
    return part.size() == 1 ? NHelper::removeQuotes(part[0]) : NHelper::joinTokens(part);
}

// A nested line's parse type: the parse type of the line it was part of, unless its own
// text holds a "|", which makes it a line of another source.
ParseType PartParseType(ParseType outer, const tstring& text) {
    return text.find(L'|') != tstring::npos ? ParseType::other_source : outer;
}

// Runs `handler`'s line as a line of the source parser, one condition deeper.
CommandResult RunNestedLine(const ParseInfo& source, ParseHandler& handler) {
    int& depth = Nesting().depth;
    if (depth >= kMaxConditionNesting) {
        LogOrPrint(fmt::format(L"conditions nested deeper than {} on one line{}: the rest of the line is not run",
                               kMaxConditionNesting, LinePlace(source)),
                   LOG_ERROR);
        return CommandResult::failed;
    }
    const ScopedCount nested(depth);
    handler.warn_unheld_commands = true;
    return ParseHandler::ParseLineOnParser(source.source_parser_unique_id, handler);
}

// Where the line of `source` goes on after a wait for a file, when it is a line that goes on
// where it stopped (a script's own line); null for any other.
ResumePath* PathOf(const ParseInfo& source) {
    if (!source.resumable) return nullptr;
    Parser* parser = ScriptShared::SourceParser(source);
    return parser ? &parser->_resume_path : nullptr;
}

// The part of its line a condition chose, to run as a line of its own, with its place in the
// line. `chained`: the part is a link of a chain that is an if of its own, whose 18 says that
// its part waits.
struct Choice {
    ParseHandler part;
    ResumePath::Place place;
    bool chained = false;
};

// What a condition's line comes to: the part to run, or the answer of a line that runs none.
using Chosen = std::variant<CommandResult, Choice>;

// The tokens of `raw` from `from` to `to` as the part of a line of parse type `outer`, which
// may grow by `macroRoom` yet.
Choice ChosenTokens(const Tokens& raw, std::size_t from, std::size_t to, ParseType outer, std::size_t macroRoom,
                    const ResumePath::Place& place) {
    tstring text = PartText(Slice(raw, from, to));
    const ParseType type = PartParseType(outer, text);
    return {ParseHandler::PartOfLine(std::move(text), type, macroRoom), place};
}

// How the conditions of a line are answered: worked out as it runs, or, where the line goes on
// in the part they chose before it stopped, given by that part: by its place, or, for a part
// an older slot kept as its text, true where the part before the else has that text. A given
// answer works nothing out and says nothing.
class Answers {
public:
    Answers() = default;
    explicit Answers(const ResumePath::Part& given) : _given(&given) {}

    bool WorkedOut() const { return _given == nullptr; }
    // The answer of link `link`, whose condition is `line` and whose part before its else ends
    // at `split`; nothing for a condition that is no boolean (said).
    std::optional<bool> Of(std::int32_t link, const ConditionLine& line, const Tokens& raw, std::size_t split) const {
        if (!_given) return ConditionValue(line);
        if (_given->text) return PartText(Slice(raw, line.command, split)) == *_given->text;
        return link == _given->place.link && !_given->place.afterElse;
    }
    // Whether `choice` is the part given.
    bool Fits(const Choice& choice) const {
        if (_given->text) return choice.part.line == *_given->text && choice.place.finished == _given->place.finished;
        return choice.place == _given->place;
    }

private:
    const ResumePath::Part* _given = nullptr;
};

using Chooser = Chosen (*)(const ParseInfo& source, const Answers& answers);

// Runs the part a condition chose and answers what the condition answers: what its place
// says once the part has run, 18 when the part waits for a file. In a line that goes on where
// it stopped, the part stops at the command that waits and is kept by its place: when the line
// is read again it goes on there, the condition not tested again. In any other line the whole
// condition runs again.
CommandResult RunPart(const ParseInfo& source, Choice choice) {
    ResumePath* path = PathOf(source);
    choice.part.resumable = path != nullptr;
    const CommandResult result = RunNestedLine(source, choice.part);
    if (choice.part.stopped) {
        path->KeepPart(choice.place);
        return CommandResult::retry;
    }
    const bool waits =
        result == CommandResult::wait_threaded_fetch || (choice.chained && result == CommandResult::retry);
    return waits ? CommandResult::retry : choice.place.finished;
}

CommandResult RunChosen(const ParseInfo& source, Chosen chosen) {
    if (CommandResult* answer = std::get_if<CommandResult>(&chosen)) return *answer;
    return RunPart(source, std::move(std::get<Choice>(chosen)));
}

// The part the condition of `source` chose before its line stopped to wait for a file, chosen
// again by `choose` as the place kept for it says, and run on from the command that waited;
// nothing when the condition runs anew. A place that does not fit the line is dropped, and
// the line runs the command it stopped at anew.
std::optional<CommandResult> GoOnWithChosenPart(const ParseInfo& source, Chooser choose) {
    ResumePath* path = PathOf(source);
    std::optional<ResumePath::Step> step = path ? path->TakePart() : std::nullopt;
    if (!step) return std::nullopt;
    const Answers given(*step->part);
    Chosen chosen = choose(source, given);
    Choice* choice = std::get_if<Choice>(&chosen);
    if (!choice || !given.Fits(*choice)) {
        path->Drop(LinePlace(source));
        return CommandResult::success;
    }
    choice->part.resume_at = std::move(step->at);
    return RunPart(source, std::move(*choice));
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

// The part an if line chooses, its conditions answered by `answers`. The links of a chain are
// read one after the other from the tokens of the whole line, each as its own if would read
// them: running each as a line of its own would split the rest of the line again at every
// link, and a long chain would cost the square of its length. A link answers nothing of its
// own: the first if answers as for any else part it ran, 0, or 18 when the command a link ran
// waits for a background fetch (RunPart).
Chosen ChooseInChain(const ParseInfo& source, const Answers& answers) {
    ConditionChain chain(source.line_non_parsed, source.parse_type, source.macro_room);
    for (std::size_t at = 0, link = 0;; ++link) {
        const Tokens& raw = chain.Tokens();
        const std::size_t end = raw.size();
        ConditionLine line;
        std::size_t from = at;
        std::size_t to = end;
        int elseAt = -1;
        bool afterElse = false;
        const auto place = static_cast<std::int32_t>(link);
        if (ReadConditionLine(raw, at, line, answers.WorkedOut())) {
            elseAt = FindElse(raw, line.command);
            if (!CommandFound(raw, line)) {
                if (answers.WorkedOut()) LogOrPrint(tstring(L"no true command"), LOG_ERROR);
                return link > 0 ? CommandResult::success : CommandResult::failed;
            }
            const std::size_t split = elseAt < 0 ? end : static_cast<std::size_t>(elseAt);
            const std::optional<bool> condition = answers.Of(place, line, raw, split);
            if (!condition) return link > 0 ? CommandResult::success : CommandResult::failed;
            afterElse = !*condition;
            from = *condition ? line.command : (elseAt < 0 ? end : split + 1);
            to = *condition ? split : end;
            if (from == to) {
                return (*condition || elseAt >= 0 || link > 0) ? CommandResult::success : CommandResult::chain_open;
            }
            if (!*condition && ConditionChain::IsLinkWord(raw[from])) {
                if (std::optional<tstring> text = chain.EnterLink(from)) {
                    return Choice{ParseHandler::RewrittenPart(std::move(*text), chain.Type(), chain.MacroRoom()),
                                  {place, true, CommandResult::success},
                                  true};
                }
                at = from;
                continue;
            }
        } else if (link == 0) {
            return CommandResult::invalid_tokens;
        }
        // The chosen part, or a link too short for a condition and a command, which the
        // command table refuses as a line of its own.
        const CommandResult finished = (elseAt >= 0 || link > 0) ? CommandResult::success : CommandResult::chain_closed;
        return ChosenTokens(raw, from, to, chain.Type(), chain.MacroRoom(), {place, afterElse, finished});
    }
}

Chosen ChooseElseif(const ParseInfo& source, const Answers& answers) {
    const Tokens raw = Tokenize(source.line_non_parsed);
    ConditionLine line;
    if (!ReadConditionLine(raw, 0, line, answers.WorkedOut())) return CommandResult::invalid_tokens;
    const std::optional<bool> condition = answers.Of(0, line, raw, raw.size());
    if (!condition) return CommandResult::failed;
    const bool found = CommandFound(raw, line);
    if (!found && !answers.WorkedOut()) return CommandResult::failed;
    if (!TDL_CHECK_AS(found, "posCmdIdx >= 0")) return CommandResult::failed;
    if (!*condition) return CommandResult::chain_open;
    return ChosenTokens(raw, line.command, raw.size(), source.parse_type, source.macro_room,
                        {0, false, CommandResult::chain_closed});
}

Chosen ChooseElse(const ParseInfo& source, const Answers&) {
    const Tokens raw = Tokenize(source.line_non_parsed);
    if (raw.size() < 2) return CommandResult::success;
    return ChosenTokens(raw, 1, raw.size(), source.parse_type, source.macro_room, {0, true, CommandResult::success});
}

}  // namespace

CommandResult Execute_if(const ParseInfo& source) {
    if (const std::optional<CommandResult> resumed = GoOnWithChosenPart(source, &ChooseInChain)) return *resumed;
    return RunChosen(source, ChooseInChain(source, Answers()));
}

CommandResult Execute_velseif(const ParseInfo& source) {
    if (const std::optional<CommandResult> resumed = GoOnWithChosenPart(source, &ChooseElseif)) return *resumed;
    if (source.prev_result == CommandResult::chain_closed) return CommandResult::chain_closed;
    if (!ChainContinues(source.prev_result)) return NotInChain(source.prev_result);
    return RunChosen(source, ChooseElseif(source, Answers()));
}

CommandResult Execute_else(const ParseInfo& source) {
    if (const std::optional<CommandResult> resumed = GoOnWithChosenPart(source, &ChooseElse)) return *resumed;
    if (source.prev_result == CommandResult::chain_closed) return CommandResult::chain_closed;
    if (!ChainContinues(source.prev_result)) return NotInChain(source.prev_result);
    return RunChosen(source, ChooseElse(source, Answers()));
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
        ParseHandler handler = ParseHandler::PartOfLine(
            CVarParserMgr::Exists() ? CVarParserMgr::GetInstance().EvalTextWithParentheses(text) : text,
            ParseType::other_source, source.macro_room);
        // Every number runs, also when two of them give the same text.
        ParseHandler::DispatchLineNoEventFlag(unique_id, handler, ParseHandler::kAlwaysQueue);
        if (i == *last) break;
    }
    return CommandResult::success;
}

}  // namespace tdl::NCommands
