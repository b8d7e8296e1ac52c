/*
 * Runs the parser stack and handles its replacement while scripts execute. Continue drops finished
 * parsers, then gives the others their turns from position 0 up; pushing and removing keep
 * positions, unique ids and branch waits in step. What must survive a change of manager (the
 * published main parser, the use depth, the generation, the retired managers) sits in one
 * process-wide struct. Recreate raises the generation and, while the use depth is above zero,
 * parks the old manager there until the outermost InUse ends. Code that runs a parser therefore
 * compares generations afterwards before it goes on.
 */
#include "88.Managers/ParserMgr/ParserMgr.h"

#include <algorithm>
#include <climits>
#include <optional>
#include <tuple>

#include "00.Core/CoreHelper.h"
#include "00.Core/CoreState.h"
#include "00.Core/VNState/SysVars.h"
#include "88.Managers/ParserMgr/ParseHandler.h"
#include "88.Managers/VarParserMgr/VarParserMgr.h"
#include "90.Utility/Check/FailedCheck.h"
#include "90.Utility/Foundation/WideFormat.h"
#include "90.Utility/Log/Log.h"
#include "Platform/Memory/ProcessState.h"

namespace tdl {

namespace {

// What outlives one manager instance, held by the process state. Core thread only, like
// the line-tracked values that read it.
struct ManagerSuccession {
    // The main parser of the manager that holds one, for the line key of every
    // line-tracked value.
    const Parser* publishedMainParser = nullptr;
    // Line executions and passes in progress, and the replacements of the manager so far.
    int useDepth = 0;
    std::uint64_t generation = 0;
    // Managers replaced while in use, kept until the outermost execution unwinds; a
    // retired manager may still be held when the process exits.
    std::vector<std::unique_ptr<CParserMgr>> retired;
};

ManagerSuccession& Succession() { return platform::ProcessState::Get<ManagerSuccession>(); }

// The script-local variables of the current parser, as the variable parser looks names up.
VNVar* ScriptLocalVariable(const tstring& name, bool write) {
    if (!CParserMgr::Exists()) return nullptr;
    CParserMgr& mgr = CParserMgr::GetInstance();
    if (!mgr.HasMainParser()) return nullptr;
    Parser* parser = mgr.CurParser();
    if (!parser) return nullptr;
    // A write works on the value pushCurVal returns, a read on the current one. Neither creates
    // the name: a missing variable gives null.
    Parser::Vars& vars = write ? parser->Variables.pushCurVal() : parser->Variables.getCurVal(true);
    const auto found = vars.find(name);
    return found == vars.end() ? nullptr : &found->second;
}

// The variable parser finds the script-local variables and the script location through
// the manager's accessors, whichever manager instance holds the parsers at the time.
void WireVariableSources() {
    if (!CVarParserMgr::Exists()) return;
    CVarParserMgr::GetInstance().SetScriptLocalsSource(&ScriptLocalVariable);
    CVarParserMgr::GetInstance().SetCurrentLocationSource(&CParserMgr::GetScriptLocationText);
}

}  // namespace

CParserMgr::CParserMgr() { WireVariableSources(); }

CParserMgr::~CParserMgr() {
    // A manager replaced while in use was retired back then. Doing it again here would reset a
    // screen-space stack that its successor may have filled since.
    if (!_retired) Retire();
    _main_parser.reset();
    _parserDeque.clear();
}

void CParserMgr::Retire() {
    _retired = true;
    for (const auto& parser : _parserDeque) parser->_ParserState = ParserState::PARSE_SCRIPT_FIN;
    if (CoreHelper::SysVars_Exists()) {
        auto& spaces = CoreHelper::SysVars().screenSpaceStack;
        spaces.setCurVal(spaces._default);
    }
    ManagerSuccession& succession = Succession();
    // Cleared only while it still points at this manager's parser; a successor may already have
    // published its own.
    if (succession.publishedMainParser == _main_parser.get()) succession.publishedMainParser = nullptr;
}

CParserMgr::InUse::InUse() { ++Succession().useDepth; }

CParserMgr::InUse::~InUse() {
    // Nested executions only lower the count. With a pass at depth 1 and a line inside it at depth
    // 2, the line's end leaves 1 and the retired managers stay.
    if (--Succession().useDepth != 0) return;
    // Nothing runs on the retired managers any more.
    ManagerSuccession& succession = Succession();
    // Taken into a local first, so the shared list is already empty when the managers are
    // destroyed at the closing brace.
    std::vector<std::unique_ptr<CParserMgr>> retired = std::move(succession.retired);
    succession.retired.clear();
}

std::uint64_t CParserMgr::Generation() { return Succession().generation; }

CParserMgr& CParserMgr::Recreate() {
    ManagerSuccession& succession = Succession();
    // Raised in both branches below, so a pass that compares its saved number notices the load
    // however the old manager goes.
    ++succession.generation;
    // Moved out before the old manager can be destroyed, and put into the new one at the end.
    ScriptFileNotes notes = Exists() ? std::move(GetInstance()._file_notes) : ScriptFileNotes();
    // With nothing executing, the old manager can go at once. Otherwise a caller further up the
    // call stack may still be inside one of its methods, so it is retired and parked instead of
    // deleted.
    if (succession.useDepth == 0 || !Exists()) {
        Singleton::Recreate();
    } else if (std::unique_ptr<CParserMgr> previous = Replace()) {
        previous->Retire();
        succession.retired.push_back(std::move(previous));
    }
    CParserMgr& made = GetInstance();
    made._file_notes = std::move(notes);
    return made;
}

std::optional<std::int32_t> CParserMgr::PublishedMainParserLine() {
    const Parser* published = Succession().publishedMainParser;
    if (!published) return std::nullopt;
    return published->run_info.readlineno;
}

void CParserMgr::SetMainParser(std::shared_ptr<Parser> parser) {
    _main_parser = std::move(parser);
    // A raw pointer that does not keep the parser alive. Assigning _main_parser directly would
    // leave it on the previous parser, so changes go through here.
    Succession().publishedMainParser = _main_parser.get();
}

bool CParserMgr::Init(SysVars& sysvars, const tstring& initial_script) {
    // Works on an empty stack only: the fixed position and id 0 given below would otherwise clash
    // with parsers already there.
    if (!TDL_CHECK(_parserDeque.empty())) return false;
    WireVariableSources();
    const NFilepath path = NFilepath::CreateFromScriptPath(L"Scripts/", initial_script);
    std::shared_ptr<Parser> parser = Parser::Create(path.GetText(), path, ScriptType::base);
    if (!parser) {
        LogOrPrint(fmt::format(L"main parser could not be created. filepath: '{}'", path.GetText()), LOG_ERROR);
        return false;
    }
    _parserDeque.push_back(parser);
    parser->run_info._stack_index = 0;
    parser->run_info.unique_id = 0;
    SetMainParser(std::move(parser));
    auto& spaces = sysvars.screenSpaceStack.getCurVal(true);
    if (!TDL_CHECK_AS(!spaces.empty(), "!stack.empty()")) return false;
    // Ties the bottom screen space to the main parser by its id 0; scripts pushed later count from
    // 1.
    spaces.front().source_parser_unique_id = 0;
    _next_unique_id = 1;
    return true;
}

bool CParserMgr::CanLoadScript(const tstring& script_id) {
    // A finished parser still blocks its id until it is taken off the stack.
    for (const auto& parser : _parserDeque) {
        if (parser->_custom_id.getCurVal(true) == script_id) {
            LogOrPrint(fmt::format(L"script id: '{}' already exists + running. prevent load", script_id), LOG_WARNING);
            return false;
        }
    }
    if (!CoreHelper::SysVars_Exists()) return true;
    // Script and pattern both pass through NFilepath, so they are compared in the same form. The
    // match is by prefix: a pattern naming a folder stops the scripts below it.
    const tstring path = NFilepath(script_id).GetText();
    for (const tstring& pattern : CoreHelper::SysVars().scripts_to_prevent_load.getCurVal(true)) {
        if (path.starts_with(NFilepath(pattern).GetText())) {
            LogOrPrint(fmt::format(L"script path: '{}' prevented by pattern: '{}'", script_id, pattern), LOG_WARNING);
            return false;
        }
    }
    return true;
}

bool CParserMgr::PushParser(std::shared_ptr<Parser> parser) {
    if (!parser) {
        LogOrPrint(tstring(L"attempting to push null parser"), LOG_ERROR);
        return false;
    }
    if (!CanLoadScript(parser->_custom_id.getCurVal(true))) return false;
    if (_parserDeque.empty()) {
        if (CoreHelper::SysVars_Exists() && CoreHelper::SysVars().screenSpaceStack.pushCurVal().size() != 1) {
            LogOrPrint(tstring(L"attempting to push parser despite invalid screenspace stack state"), LOG_ERROR);
        }
        SetMainParser(parser);
        // The first parser on an empty stack becomes the main one. Counting from 0 gives it id 0
        // if it brings none, and the next one gets 1.
        _next_unique_id = 0;
    }
    // Checked before the increment below, which would overflow. It also refuses a parser that
    // brings its own id.
    if (_next_unique_id == INT_MAX) {
        LogOrPrint(tstring(L"we have reached the maximum possible parsers. "), LOG_ERROR);
        return false;
    }
    _parserDeque.push_back(parser);
    parser->run_info._stack_index = static_cast<std::int32_t>(_parserDeque.size()) - 1;
    // An id of 0 or more is kept and does not advance the counter; only a negative one is
    // replaced.
    if (parser->run_info.unique_id < 0) parser->run_info.unique_id = _next_unique_id++;
    if (parser == _main_parser && CoreHelper::SysVars_Exists()) {
        auto& spaces = CoreHelper::SysVars().screenSpaceStack.getCurVal(true);
        if (!spaces.empty()) spaces.front().source_parser_unique_id = parser->run_info.unique_id;
    }
    return true;
}

void CParserMgr::RemoveParsersAt(const std::vector<int>& positions) {
    // (unique id, starter's unique id) of every removed branch script
    std::vector<std::pair<std::int32_t, std::int32_t>> branches;
    // The positions must be ascending. Going backwards keeps the lower ones valid while erasing:
    // for {1, 3} on A, B, C, D, first D goes, then B, leaving A and C.
    for (auto at = positions.rbegin(); at != positions.rend(); ++at) {
        const std::shared_ptr<Parser> parser = _parserDeque[static_cast<std::size_t>(*at)];
        if (parser->run_info.source_script_id >= 0) {
            branches.emplace_back(parser->run_info.unique_id, parser->run_info.source_script_id);
        }
        _parserDeque.erase(_parserDeque.begin() + *at);
    }
    // Done after the erasing, so a starter that was removed in the same call is simply not found.
    for (const auto& [removed, starter] : branches) {
        if (Parser* waiting = GetParserByUniqueId(starter))
            waiting->run_info.waiting_for_branch_script_ids.erase(removed);
    }
    // Positions above a removed parser have shifted down, so the stored ones are written anew.
    for (std::size_t i = 0; i < _parserDeque.size(); ++i) {
        _parserDeque[i]->run_info._stack_index = static_cast<std::int32_t>(i);
    }
}

bool CParserMgr::PopParser() {
    if (!TDL_CHECK(_parserDeque.size() >= 2)) return false;
    const int top = GetParserCount() - 1;
    // The opener of the topmost screen space must stay on the stack, as that space refers to it by
    // unique id.
    if (_base_parser_index == top) {
        const tstring name = CoreHelper::SysVars_Exists() ? CoreHelper::SysVars().TopScreenSpaceName(true) : tstring();
        LogOrPrint(fmt::format(L"attempting to pop parser that is the base of the current screenspace: '{}'. likely "
                               L"FATAL ERROR",
                               name),
                   LOG_ERROR);
        return false;
    }
    RemoveParsersAt({top});
    return true;
}

bool CParserMgr::pop_to_MainParser() {
    // Refused in gameplay mode. Unlike FinishAllButMainParser, this takes the parsers off the
    // stack at once, so the three positions must be set back to 0 too.
    if (!TDL_CHECK_AS(!CoreHelper::CoreVars().gameplaymode, "!tdl::CoreHelper::CoreVars().gameplaymode")) return false;
    std::vector<int> above;
    for (int i = 1; i < GetParserCount(); ++i) above.push_back(i);
    RemoveParsersAt(above);
    _cur_parser_index = 0;
    _cur_parsing_parser_index = 0;
    _base_parser_index = 0;
    return true;
}

bool CParserMgr::FinishAllButMainParser() {
    // Only marks the parsers as finished. They keep their positions until RemoveFinishedParsers
    // runs, which Continue does at its start.
    for (std::size_t i = 1; i < _parserDeque.size(); ++i)
        std::ignore = _parserDeque[i]->setParserState(ParserState::PARSE_SCRIPT_FIN);
    _base_parser_index = 0;
    if (CoreState* core = CoreState::Current()) core->ClearEventFunctionsExcept({});
    return true;
}

void CParserMgr::RemoveFinishedParsers() {
    if (_parserDeque.size() <= 1) {
        _next_unique_id = 1;
        return;
    }
    // The current parser is remembered by unique id because removal shifts positions. If it is at
    // 3 and the parser at 1 has finished, it is found again at 2; if it has finished itself,
    // position 0 becomes current.
    const Parser* current = GetParserAtIndex_Optional(_cur_parser_index);
    const std::int32_t currentId = current ? current->run_info.unique_id : -1;
    std::vector<int> finished;
    // Starts at 1: the main parser stays even when its script has ended.
    for (int i = 1; i < GetParserCount(); ++i) {
        if (_parserDeque[static_cast<std::size_t>(i)]->IsEndOfScript()) finished.push_back(i);
    }
    if (!finished.empty()) {
        RemoveParsersAt(finished);
        const Parser* stillThere = GetParserByUniqueId(currentId);
        _cur_parser_index = stillThere ? stillThere->run_info._stack_index : 0;
        _cur_parsing_parser_index = _cur_parser_index;
    }
    if (_parserDeque.size() == 1) _next_unique_id = 1;
}

void CParserMgr::ReleaseStaleBranchWaits() {
    for (const auto& parser : _parserDeque) {
        auto& waiting = parser->run_info.waiting_for_branch_script_ids;
        for (auto id = waiting.begin(); id != waiting.end();) {
            if (GetParserByUniqueId(*id)) {
                ++id;
                continue;
            }
            LogOrPrint(fmt::format(L"branch script with unique id: '{}' is not running. releasing the wait of parser "
                                   L"idx: {}",
                                   *id, parser->run_info._stack_index),
                       LOG_WARNING);
            // erase returns the next id, so the loop steps forward itself only for ids it keeps.
            id = waiting.erase(id);
        }
    }
}

void CParserMgr::Continue(double dt_ms) {
    // First, so that it is the last to go: it may delete this manager if a load replaced it.
    const InUse inUse;
    const std::uint64_t generation = Succession().generation;
    // Finished parsers go first, since the base position worked out next would be wrong after a
    // removal.
    RemoveFinishedParsers();
    UpdateBaseParserIndex();
    if (!CoreHelper::IsGameplayMode()) _event_running = 0;
    if (!TDL_CHECK(!_parserDeque.empty())) return;

    // While an event is marked as running, no parser gets a turn; only the positions at the end
    // are updated.
    if (_event_running == 0) {
        ReleaseStaleBranchWaits();
        std::int32_t prevent = -1;
        if (CoreHelper::SysVars_Exists()) {
            auto& preventUnder = CoreHelper::SysVars().prevent_scripts_under_unique_id;
            prevent = preventUnder.getCurVal(true);
            // If the named parser has left the stack, the block is lifted; otherwise no parser
            // would match and none would run again.
            if (prevent >= 0 && !GetParserByUniqueId(prevent)) {
                preventUnder.setCurVal(-1);
                prevent = -1;
            }
        }
        // Taken once, so scripts started during this pass wait for the next one. The check inside
        // the loop covers a stack that has shrunk meanwhile.
        const int count = GetParserCount();
        bool anyContinued = false;
        for (int i = 0; i < count; ++i) {
            if (i >= GetParserCount()) continue;
            _cur_parser_index = i;
            _cur_parsing_parser_index = i;
            // The line limit holds for one parser's turn, not for the whole pass.
            ResetLineCounter();
            // Held here: a command of its own lines may take the parser off the stack.
            const std::shared_ptr<Parser> parser = _parserDeque[static_cast<std::size_t>(i)];
            // Skips the parsers below the named one; from there up they run. With ids 0, 4, 7 and
            // a block at 4, parser 0 is passed over while 4 and 7 continue.
            if (prevent >= 0 && parser->run_info.unique_id != prevent && !anyContinued) continue;
            anyContinued = true;
            parser->Continue(dt_ms);
            // A load replaced the manager: the rest of this pass belonged to the old one.
            if (generation != Succession().generation) return;
        }
    }
    // Between passes the topmost parser is the current one and none counts as being parsed.
    _cur_parser_index = GetParserCount() - 1;
    _cur_parsing_parser_index.reset();
    UpdateBaseParserIndex();
}

}  // namespace tdl
