/*
 * Connects the objects and variables of the lower layers to the parsers, the evaluator, the
 * command table and the core. Lines from objects are wrapped in a ParseHandler and handed to a
 * parser, while expressions go to the variable parser together with a fallback value. Other
 * methods read or change parser states: TakeSyncLine puts a line into its wait, and
 * ReleaseSyncLine ends that wait through the stack index the first one returned. The small helpers
 * at the top settle whether a manager, parser or command is there, so that their callers have only
 * a null to test.
 */
#include "00.Core/CoreMgrScriptSide.h"

#include <new>
#include <tuple>

#include "00.Core/CoreHelper.h"
#include "00.Core/CoreMgr.h"
#include "00.Core/HostApp.h"
#include "00.Core/VNState/Entities.h"
#include "80.Obj/Text/Backlog/NBacklog.h"
#include "80.Obj/Text/Textbox/NTextbox.h"
#include "88.Managers/CSVMgr/CSVMgr.h"
#include "88.Managers/CommandMgr/CommandHelper.h"
#include "88.Managers/CommandMgr/CommandMgr.h"
#include "88.Managers/CommandMgr/CommandTable.h"
#include "88.Managers/ObjMgr/ObjHelper.h"
#include "88.Managers/ObjMgr/ObjMgr.h"
#include "88.Managers/ParserMgr/ParseHandler.h"
#include "88.Managers/ParserMgr/Parser/Parser.h"
#include "88.Managers/ParserMgr/ParserMgr.h"
#include "88.Managers/VarParserMgr/ObjectEvaluation.h"
#include "88.Managers/VarParserMgr/Token.h"
#include "88.Managers/VarParserMgr/VarParserMgr.h"
#include "89.Misc/HelperText.h"
#include "89.Misc/MemoryRanOut.h"

namespace tdl {

namespace {

// The parser manager while it holds at least one parser; null otherwise.
CParserMgr* ManagerWithParsers() {
    // The order matters: GetInstance is reached only once the manager is known to exist. A manager
    // with a count of 0 is treated like no manager at all.
    if (!CParserMgr::Exists() || CParserMgr::GetInstance().GetParserCount() == 0) return nullptr;
    return &CParserMgr::GetInstance();
}

// The parser whose line is being parsed, while the manager holds a main parser.
Parser* ParsingParser() {
    if (!CParserMgr::Exists() || !CParserMgr::GetInstance().HasMainParser()) return nullptr;
    return CParserMgr::GetInstance().CurParser_Parsing_Optional();
}

// The command of that English name, while a command manager exists.
const NCommand* CommandNamed(const tstring& english) {
    return CCommandMgr::Exists() ? CCommandMgr::GetInstance()._data.CommandNamed(english) : nullptr;
}

// The current parser, while the manager holds a main parser.
Parser* CurrentParser() {
    if (!CParserMgr::Exists() || !CParserMgr::GetInstance().HasMainParser()) return nullptr;
    return CParserMgr::GetInstance().CurParser();
}

// An object's line handed to its parser, copied as it is queued: a line that memory does not
// suffice to copy (the worked-out groups of a button's line may make it long) is refused as a
// command memory runs out for, and the game goes on. Its commands, once they run, are refused
// one by one by the handler itself.
template <class Hand>
void HandOver(const tstring& source, const tstring& line, Hand&& hand) {
    try {
        hand();
    } catch (const std::bad_alloc&) {
        // Only std::bad_alloc ends here; any other exception passes on to the caller.
        SayCommandMemoryRanOut(line, source);
    }
}

}  // namespace

void CoreMgrScriptSide::DispatchLine(int parserId, const tstring& source, const tstring& line, std::uint64_t macrosSeen,
                                     LineCheck mayRun) {
    HandOver(source, line, [&] {
        // The handler is built inside the callable, so that running out of memory while it copies
        // the texts is caught by HandOver. Capturing by reference is sound because HandOver calls
        // the callable before it returns.
        ParseHandler handler(source, line, macrosSeen);
        handler.may_run = std::move(mayRun);
        ParseHandler::DispatchLine(parserId, handler);
    });
}

void CoreMgrScriptSide::RunLineNow(int parserId, const tstring& source, const tstring& line, std::uint64_t macrosSeen) {
    HandOver(source, line, [&] {
        // Unlike the dispatching methods, this one calls ParseLineOnParser and takes no check that
        // could decide whether the line may run.
        ParseHandler handler(source, line, macrosSeen);
        ParseHandler::ParseLineOnParser(parserId, handler);
    });
}

void CoreMgrScriptSide::DispatchLineOnBaseParser(const tstring& source, const tstring& line, std::uint64_t macrosSeen,
                                                 LineCheck mayRun) {
    HandOver(source, line, [&] {
        ParseHandler handler(source, line, macrosSeen);
        handler.may_run = std::move(mayRun);
        ParseHandler::DispatchLineOnBaseParser(handler);
    });
}

std::pair<double, bool> CoreMgrScriptSide::EvalToNumber(const tstring& source, const tstring& expression) {
    // The second member is the failure flag, so 0.0 with true means no usable number. The same
    // pair answers for a missing evaluator and serves as the fallback given to
    // ObjectEvaluation::Run.
    const std::pair<double, bool> failed(0.0, true);
    if (!CVarParserMgr::Exists()) return failed;
    return ObjectEvaluation::Run(expression, source, failed,
                                 [&] { return CVarParserMgr::GetInstance().EvalToNumber(expression); });
}

tstring CoreMgrScriptSide::EvalToString(const tstring& expression) {
    return CVarParserMgr::Exists() ? CVarParserMgr::GetInstance().EvalToString(expression) : tstring();
}

tstring CoreMgrScriptSide::EvalToStringFor(const tstring& source, const tstring& expression, WatchReport& report) {
    if (!CVarParserMgr::Exists()) return {};
    const auto evaluate = [&] {
        tstring value;
        // The evaluation runs inside a callback, so its text is carried out through the captured
        // variable. If the callback does not run, the value stays empty.
        ParseHandler::RunWithObjectLine(
            source, expression, [&] { value = CVarParserMgr::GetInstance().EvalToStringWatched(expression, report); });
        return value;
    };
    // What the evaluator gives for an expression that cannot be worked out.
    static const tstring invalid = NHelper::removeQuotes(Calc::Token::MakeInvalid()->literal);
    return ObjectEvaluation::Run(expression, source, invalid, evaluate, &report);
}

tstring CoreMgrScriptSide::EvalTextWithParentheses(const tstring& source, const tstring& text) {
    // The text without its quotes is both the fallback and what ObjectEvaluation::Run is told
    // about, but the evaluator itself receives the text with its quotes.
    const tstring written = NHelper::removeQuotes(text);
    if (!CVarParserMgr::Exists()) return written;
    return ObjectEvaluation::Run(written, source, written,
                                 [&] { return CVarParserMgr::GetInstance().EvalTextWithParentheses(text); });
}

std::shared_ptr<Calc::Token> CoreMgrScriptSide::VariableValue(const tstring& name) {
    return CVarParserMgr::Exists() ? CVarParserMgr::GetInstance().getVariableValue(name, false) : nullptr;
}

tstring CoreMgrScriptSide::EvalText(const tstring& text) {
    // Without an evaluator the text comes back unchanged, whereas EvalToString gives an empty
    // string in that case.
    return CVarParserMgr::Exists() ? CVarParserMgr::GetInstance().EvalText(text) : text;
}

bool CoreMgrScriptSide::IsTokenCmdOption(NHelper::TokenView tokens, int index, const tstring& key) {
    return isTokenCmdOption(tokens, index, key);
}

bool CoreMgrScriptSide::IsCommandWord(const tstring& commandName, const tstring& word) {
    const NCommand* command = CommandNamed(commandName);
    return command && command->checkCommandNameMatch(word);
}

std::optional<bool> CoreMgrScriptSide::StyleCommandMatches(const tstring& commandName,
                                                           const std::vector<tstring>& tokens) {
    const NCommand* command = CommandNamed(commandName);
    // Three answers are possible: empty when no such command is known, otherwise true or false for
    // the match. A caller that treats empty as false loses the difference.
    if (!command) return std::nullopt;
    return command->checkCommandMatch(tokens);
}

std::optional<tstring> CoreMgrScriptSide::TableRow(const NFilepath& table, int row) {
    if (!CCSVMgr::Exists()) return std::nullopt;
    return CCSVMgr::GetInstance().get_line(table, row);
}

bool CoreMgrScriptSide::IsBacklogFormattingBox(const NTextbox& box) {
    // This test has to come first: it proves that there is a current snapshot, while Entities()
    // would report a failed check on an empty stack.
    if (!CoreHelper::SysVars_Exists()) return false;
    const auto& backlog = CoreHelper::Entities().pBacklog;
    // The boxes are compared by address, so another textbox with the same content does not count.
    return backlog && backlog->GetTextbox().get() == &box;
}

bool CoreMgrScriptSide::AutoOnCamera() {
    if (!ManagerWithParsers()) return false;
    Parser* parsing = CParserMgr::GetInstance().CurParser_Parsing_Optional();
    return parsing && parsing->run_info.auto_on_camera.getCurVal(true);
}

std::shared_ptr<const tstring> CoreMgrScriptSide::ScriptLocation() {
    CParserMgr* mgr = ManagerWithParsers();
    return mgr ? mgr->SharedScriptLocationText() : nullptr;
}

bool CoreMgrScriptSide::ParserExists(int parserId) {
    return CParserMgr::Exists() && CParserMgr::GetInstance().GetParserByUniqueId(parserId) != nullptr;
}

bool CoreMgrScriptSide::CurParserHeld() {
    CParserMgr* mgr = ManagerWithParsers();
    const Parser* parser = mgr ? mgr->CurParser() : nullptr;
    if (!parser) return false;
    const ParserState state = parser->getParserState();
    // The second comparison depends on the order of the ParserState enumerators: every state
    // declared after PARSE_SCRIPT_FIN counts as held. Moving or inserting an enumerator changes
    // this answer.
    return state == ParserState::FORBID_READ || state > ParserState::PARSE_SCRIPT_FIN;
}

bool CoreMgrScriptSide::ParsingSyncLine() {
    const Parser* parsing = ParsingParser();
    return parsing && parsing->getParserState() == ParserState::TRY_WAIT_CMDFIN;
}

std::optional<int> CoreMgrScriptSide::TakeSyncLine() {
    Parser* parsing = ParsingParser();
    if (!parsing || parsing->getParserState() != ParserState::TRY_WAIT_CMDFIN) return std::nullopt;
    // The parser leaves TRY_WAIT_CMDFIN here, so once the change has taken effect a second call
    // for the same line gets nothing, and the line has one taker.
    std::ignore = parsing->setParserState(ParserState::WAIT_CMDFIN);
    // The index is the key for the later release. If 2 is returned, ReleaseSyncLine(2) looks up
    // the parser at index 2 and lets it continue.
    return parsing->run_info._stack_index;
}

bool CoreMgrScriptSide::ReleaseSyncLine(int stackIndex) {
    if (!CParserMgr::Exists()) return false;
    Parser* parser = CParserMgr::GetInstance().GetParserAtIndex_Optional(stackIndex);
    // Only a parser that is still in WAIT_CMDFIN is released. A repeated release, or an index now
    // held by a parser in another state, returns false and changes nothing.
    if (!parser || parser->getParserState() != ParserState::WAIT_CMDFIN) return false;
    std::ignore = parser->setParserState(ParserState::PARSE_CONT);
    return true;
}

void CoreMgrScriptSide::ReleaseMovieWaits() {
    if (!CParserMgr::Exists()) return;
    CParserMgr& mgr = CParserMgr::GetInstance();
    // The whole stack is walked, since a parser below the current one may be waiting for the movie
    // too. Indexes without a parser are skipped.
    for (int i = 0; i < mgr.GetParserCount(); ++i) {
        Parser* parser = mgr.GetParserAtIndex_Optional(i);
        if (!parser) continue;
        const ParserState state = parser->getParserState();
        if (state == ParserState::WAIT_MOVIEFIN || state == ParserState::WAIT_MOVIEFIN_FREE) {
            std::ignore = parser->setParserState(ParserState::PARSE_CONT);
        }
    }
}

tstring CoreMgrScriptSide::ParserStackInfo() {
    CParserMgr* mgr = ManagerWithParsers();
    return mgr ? mgr->GetStackInfo() : tstring();
}

tstring CoreMgrScriptSide::LinePlace() { return CParserMgr::ScriptLinePlace(); }

tstring CoreMgrScriptSide::ScriptPathPrefix() {
    Parser* parsing = ParsingParser();
    return parsing ? parsing->_script_path_prefix.getCurVal(true) : tstring();
}

std::optional<std::int32_t> CoreMgrScriptSide::MainParserLine() { return CParserMgr::PublishedMainParserLine(); }

bool CoreMgrScriptSide::IsObjectTypeKeyword(const tstring& word) {
    // The keywords count once the command table is built.
    return CCommandMgr::Exists() && CCommandMgr::GetInstance()._commands && FindNTypeKeyword(word) != NType::undefined;
}

bool CoreMgrScriptSide::GlobalDataGoesToTestFile() {
    // App() reports a failed check when there is no core, so this is no silent test; the answer is
    // then false.
    const HostApp* app = CoreHelper::App();
    return app != nullptr && app->RunMode() == RunMode::no_managers;
}

void CoreMgrScriptSide::SaveGlobalVars() { CCommandMgr::RunWithAnEmptyLine(&CommandTable::saveGlobalVars); }

std::shared_ptr<NTextbox> CoreMgrScriptSide::TextareaNamed(const tstring& name) {
    if (!CObjMgr::Exists()) return nullptr;
    // The search is limited to the two text types, and the cast below turns a found object that is
    // no NTextbox into null.
    const ObjSearchResult result = searchObjWithName(name, {NType::textbox, NType::text}, true);
    return std::dynamic_pointer_cast<NTextbox>(result.foundEntity);
}

void CoreMgrScriptSide::RenderNow() {
    if (CoreMgr::Exists()) CoreMgr::GetInstance().Render(true);
}

void CoreMgrScriptSide::DrainEventFunctionsNow() {
    // The forced drain is not held to the frame budget, so the normal queue's work runs now, and
    // whether an entry ran is of no interest here.
    if (CoreMgr::Exists()) std::ignore = CoreMgr::GetInstance().DrainEventFunctionQueues(true);
}

bool CoreMgrScriptSide::ParserWaitsForTextInput() {
    if (!CParserMgr::Exists()) return false;
    const Parser* parser = CParserMgr::GetInstance().CurParser();
    return parser && parser->getParserState() == ParserState::WAIT_TEXTINPUT;
}

bool CoreMgrScriptSide::ParserWaitsForReader() {
    const Parser* parser = CurrentParser();
    // PARSE_FIN is the state that counts as waiting for the reader; no parser or any other state
    // gives false.
    return parser && parser->getParserState() == ParserState::PARSE_FIN;
}

void CoreMgrScriptSide::EndTextDisplayWait() {
    Parser* parser = CurrentParser();
    // The state is tested first so that a parser waiting for something else, such as a movie or a
    // command, is not set going by the end of a text.
    if (parser && parser->getParserState() == ParserState::WAIT_TEXTDISPLAYFIN) {
        std::ignore = parser->setParserState(ParserState::PARSE_CONT);
    }
}

}  // namespace tdl
