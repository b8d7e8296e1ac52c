/*
 * Moves a parser between reading, waiting and finished states and advances it step by step.
 * setParserState is the gate for most changes and refuses the illegal ones. Continue first ends
 * the waits whose condition has passed and then, in gameplay mode, reads the script if the state
 * is PARSE_CONT, so a wait can end and reading resume in the same call. SetScriptDelay and the end
 * of a timed wait write the state directly.
 */
#include <tuple>

#include "00.Core/CoreHelper.h"
#include "00.Core/CoreState.h"
#include "00.Core/VNState/SysVars.h"
#include "88.Managers/ParserMgr/ParseHandler.h"
#include "88.Managers/ParserMgr/Parser/ObjectWaitQueries.h"
#include "88.Managers/ParserMgr/Parser/Parser.h"
#include "88.Managers/ParserMgr/ParserMgr.h"
#include "88.Managers/ResourceMgrs/00/StreamLoadMgr.h"
#include "90.Utility/Check/FailedCheck.h"
#include "90.Utility/Foundation/WideFormat.h"
#include "90.Utility/Log/Log.h"

// The parser's state machine and its frame step.

namespace tdl {

namespace {

tstring StateName(ParserState state) { return ParseHandler::ParserStateToString(state); }

// Without a stream loader nothing can be fetched, so nothing is pending.
bool FetchIdle() { return !CStreamLoadMgr::Exists() || CStreamLoadMgr::GetInstance().IsFetchIdle(); }

bool ParseEventQueued() {
    CoreState* core = CoreState::Current();
    return core && core->HasQueuedEventFunctionKind6();
}

void ResetManagerLineCounter() {
    if (CParserMgr::Exists()) CParserMgr::GetInstance().ResetLineCounter();
}

}  // namespace

// Returns whether the change was accepted, which is not the same as stored: outside gameplay mode
// PARSE_FIN and the wait states return true and leave _ParserState as it was.
bool Parser::setParserState(ParserState state) {
    const ParserState current = _ParserState;
    // A wait or yield has to give way to another kind of state, such as PARSE_CONT, before the
    // next one begins; even setting the same one twice is refused.
    if (IsWaitOrYieldState(current) && IsWaitOrYieldState(state)) {
        LogOrPrint(fmt::format(L"invalid operation. trying to set parser state: {} from state: {}", StateName(state),
                               StateName(current)),
                   LOG_ERROR);
        return false;
    }
    if (state != ParserState::PARSE_CONT && state != ParserState::PARSE_FIN && state != ParserState::PARSE_SCRIPT_FIN &&
        state != ParserState::TRY_WAIT_CMDFIN) {
        LogOrPrint(fmt::format(L"setting parser idx: {} to new state: {}", run_info._stack_index, StateName(state)),
                   LOG_INFO);
    }
    // PARSE_SCRIPT_FIN is final here: each later request is refused, a repeat of itself included.
    if (current == ParserState::PARSE_SCRIPT_FIN) {
        LogOrPrint(
            tstring(L"[Parser::setParserState] parser state currently: PARSE_SCRIPT_FIN. preventing state change"),
            LOG_WARNING);
        return false;
    }
    const bool gameplay = CoreHelper::IsGameplayMode();
    if (state == ParserState::PARSE_SCRIPT_FIN) {
        if (run_info._stack_index != 0) {
            _ParserState = state;
            return true;
        }
        // The main parser never ends: the application refuses, a tool pauses it instead.
        if (CoreHelper::CoreVars().runMode == RunMode::application) {
            LogOrPrint(tstring(L"script_fin should not be used in script index 0."), LOG_ERROR);
            return false;
        }
        if (!gameplay) return true;
        // Turned into PARSE_FIN, the request goes on into the next block, which also resets the
        // manager's line counter.
        state = ParserState::PARSE_FIN;
    }
    if (state == ParserState::PARSE_FIN || IsWaitState(state)) {
        ResetManagerLineCounter();
        // Outside play mode a script is read straight through to its end or destination.
        if (gameplay) _ParserState = state;
        return true;
    }
    // Reading on past the line the parser stopped at, while text is skipped: the voices its
    // lines made for that line go with it. A script at its end has no line to read on to,
    // though skipping lets it go on every frame.
    if (current == ParserState::PARSE_FIN && state == ParserState::PARSE_CONT && !_script_stream.eof() &&
        CoreHelper::SysVars_Exists() && CoreHelper::SysVars().sysTextReadMethod == TextReadMethod::skip) {
        ++_lines_skipped_past;
    }
    _ParserState = state;
    return true;
}

// A negative delay, or one asked for while text is skipped or outside gameplay mode, is ignored.
// Zero is accepted and ends at the first Continue that gets as far as the time check. The state is
// written directly, so the checks and the counter reset of setParserState do not apply.
void Parser::SetScriptDelay(int ms) {
    if (!CoreHelper::IsGameplayMode() || ms < 0) return;
    if (CoreHelper::SysVars_Exists() && CoreHelper::SysVars().sysTextReadMethod == TextReadMethod::skip) return;
    _script_delay_ms_passed = 0;
    _ParserState = ParserState::WAIT_TIME;
    _script_delay_ms_total = ms;
}

bool Parser::IsWaitEvent() {
    if (!run_info.waiting_for_branch_script_ids.empty()) return true;
    if (_ParserState == ParserState::WAIT_PARSE_EVENT && ParseEventQueued()) return true;
    if (IsWaitState(_ParserState)) {
        LogOrPrint(fmt::format(L"parser wait event. _ParserState:{}", StateName(_ParserState)), LOG_INFO);
        return true;
    }
    return false;
}

void Parser::TrimFrameMembers() {
    _custom_id.trimToCurLine();
    _previous_command_result.trimToCurLine();
    parsing_scenario.trimToCurLine();
    Variables.trimToCurLine();
    _script_path_prefix.trimToCurLine();
    run_info.allow_parse.trimToCurLine();
    run_info.using_macros.trimToCurLine();
    run_info.auto_on_camera.trimToCurLine();
    run_info.last_line_tried_blank_autowait.trimToCurLine();
    wait_btn_prefix.trimToCurLine();
}

// True keeps the wait going. Tweens are asked about for the whole set at once; for animations and
// destruction one name that holds is enough, so an empty set ends those two waits immediately.
bool Parser::ObjectWaitHolds(const std::unordered_set<tstring>& names) const {
    // Without an object manager the scene has no objects: no object exists and no tween or
    // animation runs, so the wait ends at this step.
    ObjectWaitQueries* queries = ObjectWaitQueries::InstalledOrNull();
    if (queries == nullptr) return false;
    switch (_ParserState) {
        case ParserState::WAIT_TWEEN_FINISH: return !queries->TweensFinished(names);
        case ParserState::WAIT_ANIMATION_FINISH:
            for (const tstring& name : names) {
                if (queries->AnimationHoldsWait(name)) return true;
            }
            return false;
        case ParserState::WAIT_OBJECT_DESTRUCTION:
            for (const tstring& name : names) {
                if (queries->ObjectExists(name)) return true;
            }
            return false;
        default: return false;
    }
}

// False comes from a parser without a custom id or path, or from ReadScript. A parser that is
// waiting, held back or at its end returns true.
bool Parser::Continue(double dt_ms) {
    const bool identified = !_custom_id.getCurVal(true).empty() && !_filepath_from_tdl_top.IsEmpty();
    if (!TDL_CHECK_AS(identified, "!_custom_id.getCurVal().empty() && !_filepath_from_tdl_top.empty()")) return false;
    if (IsEndOfScript()) return true;

    TrimFrameMembers();
    if (_ParserState != ParserState::WAIT_BTNSEL) wait_btn_prefix.setCurVal(tstring());

    const std::unordered_set<tstring>& names = _wait_obj_names.getCurVal(true);
    if (!IsObjectWait(_ParserState)) {
        _wait_obj_names.setCurVal({});
    } else if (!ObjectWaitHolds(names)) {
        _wait_obj_names.setCurVal({});
        std::ignore = setParserState(ParserState::PARSE_CONT);
    }

    if (_ParserState == ParserState::WAIT_ASYNC_RESOURCE_FETCH ||
        _ParserState == ParserState::WAIT_THREADED_RESOURCE_FETCH) {
        if (!FetchIdle()) return true;
        std::ignore = setParserState(ParserState::PARSE_CONT);
    }
    if (_ParserState == ParserState::WAIT_PARSE_EVENT && !ParseEventQueued())
        std::ignore = setParserState(ParserState::PARSE_CONT);
    if (_ParserState == ParserState::ENGINE_STATE_YIELD && CoreHelper::CoreVars().engineState == EngineState::normal) {
        std::ignore = setParserState(ParserState::PARSE_CONT);
    }
    if (_ParserState == ParserState::WAIT_CORE_UPDATE || _ParserState == ParserState::PARALLEL_SCRIPT_YIELD) {
        std::ignore = setParserState(ParserState::PARSE_CONT);
    }

    // Outside gameplay mode this step clears what would hold reading back, the parse flag and the
    // branch ids, and returns without reading.
    if (!CoreHelper::IsGameplayMode()) {
        run_info.allow_parse.setCurVal(true);
        run_info.waiting_for_branch_script_ids.clear();
        return true;
    }
    // This stands ahead of the timed wait, so a delay does not count down while parsing is
    // disallowed or branch scripts are still awaited.
    if (!run_info.allow_parse.getCurVal(true) || !run_info.waiting_for_branch_script_ids.empty()) return true;

    if (_ParserState == ParserState::WAIT_TIME) {
        // With a total of 500 and steps of 16 ms, 31 steps give 496 and the wait goes on; the 32nd
        // gives 512 and ends it. The 12 ms over are dropped, not carried into a later delay.
        _script_delay_ms_passed += dt_ms;
        if (_script_delay_ms_passed < _script_delay_ms_total) return true;
        LogOrPrint(fmt::format(L"[Parser:Continue] WAIT TIME COMPLETE. duration:{}ms (actual:{}ms)",
                               _script_delay_ms_total, _script_delay_ms_passed),
                   LOG_INFO);
        _ParserState = ParserState::PARSE_CONT;
        _script_delay_ms_total = 0;
        _script_delay_ms_passed = 0;
    }
    // The states left over, PARSE_FIN and WAIT_BTNSEL among them, are not ended by Continue;
    // something else has to set PARSE_CONT.
    if (_ParserState != ParserState::PARSE_CONT) return true;
    return ReadScript(-1);
}

}  // namespace tdl
