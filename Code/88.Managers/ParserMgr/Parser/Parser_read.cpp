#include "00.Core/CoreHelper.h"
#include "00.Core/VNState/SysVars.h"
#include "88.Managers/ParserMgr/ParseHandler.h"
#include "88.Managers/ParserMgr/Parser/LineScan.h"
#include "88.Managers/ParserMgr/Parser/Parser.h"
#include "88.Managers/ParserMgr/Parser/ScriptFileNotes.h"
#include "88.Managers/ParserMgr/ParserMgr.h"
#include "88.Managers/TimeMgr/TimeMgr.h"
#include "89.Misc/HelperUtf8.h"
#include "90.Utility/Check/FailedCheck.h"
#include "90.Utility/Foundation/WideFormat.h"
#include "90.Utility/Log/Log.h"
#include "Platform/Time/SteadyClock.h"

// The reading loop: one pass reads and executes lines until the parser must stop.

namespace tdl {

namespace {

// The text reading of the system state as it stood before a line, so that a line read
// again (or one that jumped elsewhere) does not keep what its first reading decided.
class TextReadingBefore {
public:
    explicit TextReadingBefore(TextReadingVars& vars) : _vars(vars) {
        SysVars* sys = CoreHelper::SysVarsIfAny();
        if (!sys) return;
        _method = sys->sysTextReadMethod;
        _vars.Use(sys->userVars.getCurVal(true));
        const VNVar* skipOn = _vars.FindSkipOn();
        if (skipOn && skipOn->value) _skipOn = skipOn->GetBool();
    }

    void Restore() const {
        SysVars* sys = CoreHelper::SysVarsIfAny();
        if (!sys) return;
        sys->sysTextReadMethod = _method;
        if (!_skipOn) return;
        _vars.Use(sys->userVars.getCurVal(false));
        if (VNVar* skipOn = _vars.FindSkipOn()) skipOn->SetFromBool(*_skipOn);
    }

private:
    TextReadingVars& _vars;
    TextReadMethod _method = TextReadMethod::normal;
    std::optional<bool> _skipOn;
};

std::uint8_t CurrentTextReadMethod() {
    return CoreHelper::SysVars_Exists() ? static_cast<std::uint8_t>(CoreHelper::SysVars().sysTextReadMethod) : 0;
}

// Lines of a manager-less tool never yield to the frame.
bool YieldsToFrame() { return CoreHelper::IsGameplayMode() && CoreHelper::CoreVars().runMode != RunMode::no_managers; }

// Tested at `now`, the end of the line just read: the clock is read once for both.
bool FrameBudgetExceeded(std::int64_t now) {
    return CTimeMgr::Exists() && CTimeMgr::GetInstance().IsFrameBudgetExceededAt(now);
}

// A line too long to read reads as empty and is reported here, naming the file and the
// line; the script reads on with the next line.
void ReportLineTooLong(const ScriptStream& stream, const tstring& path, std::int32_t lineNumber) {
    if (!stream.LastLineTooLong()) return;
    LogOrPrint(fmt::format(L"script line too long: '{}' line {} ({} bytes; at most {}): the line is skipped", path,
                           lineNumber, stream.LastLineBytes(), ScriptStream::kMaxLineBytes),
               LOG_ERROR);
}

}  // namespace

bool Parser::IsEndOfScript() const {
    return _script_stream.eof() || (run_info._stack_index > 0 && _ParserState == ParserState::PARSE_SCRIPT_FIN);
}

bool Parser::ReadScript(int destination_line_number) {
    const CoreVars& core = CoreHelper::CoreVars();
    if (core.quitRequested || _ParserState == ParserState::FORBID_READ) return false;
    const std::int64_t startNs = platform::SteadyNowNs();
    const std::int32_t from = run_info.readlineno;
    _readDestLine = destination_line_number;
    if (!core.gameplaymode) _ParserState = ParserState::PARSE_CONT;

    ReadScript_Parse();

    const float elapsedMs = static_cast<float>((platform::SteadyNowNs() - startNs) / 1000) / 1000.0f;
    const std::int32_t mainLine = CParserMgr::PublishedMainParserLine().value_or(0);
    LogOrPrint(fmt::format(L"[Parser::ReadScript] duration:{}ms. script:'{}'(idx:{}) read until line:{} (from:{}) "
                           L"(main:{}) (read mode:{}) \n\n",
                           elapsedMs, _filepath_from_tdl_top.GetText(), run_info._stack_index, run_info.readlineno,
                           from, mainLine, CurrentTextReadMethod()),
               LOG_INFO);

    if (destination_line_number < 1 || _script_stream.eof() || _readDestLine == destination_line_number) return true;
    return TDL_CHECK_AS(false, "destination_line_number == _readDestLine");
}

bool Parser::ReadScriptBreak() {
    if (_ParserState == ParserState::PARSE_SCRIPT_FIN) return true;
    const CoreVars& core = CoreHelper::CoreVars();
    if (core.quitRequested || core.engineState != EngineState::normal) {
        _ParserState = ParserState::ENGINE_STATE_YIELD;
        return true;
    }
    if (core.IsParseStopRequested()) {
        _ParserState = ParserState::PARSE_FIN;
        return true;
    }
    if (_script_stream.eof()) {
        LogOrPrint(tstring(L"[Parser::ReadScriptBreak] end of file"), LOG_INFO);
        _ParserState = ParserState::PARSE_FIN;
        return true;
    }
    // A pass towards a destination line reads through every wait.
    if (run_info._stack_index == 0 && _readDestLine != -1) {
        if (run_info.readlineno > _readDestLine) return true;
        _ParserState = ParserState::PARSE_CONT;
        return false;
    }
    if (IsWaitEvent()) return true;
    if (_ParserState == ParserState::PARSE_CONT) return false;
    LogOrPrint(fmt::format(L"[Parser::ReadScriptBreak] _ParserState != PARSE_CONT. _ParserState:{}",
                           ParseHandler::ParserStateToString(_ParserState)),
               LOG_INFO);
    return true;
}

// The lines after the start of a block that the file never closes have not run as
// commands: the scan of the file from its top finds where the block began and says so.
void Parser::NoteEndInsideBlock(CommandResult lastResult) {
    if (lastResult != CommandResult::in_block_comment && !parsing_scenario.getCurVal(true)) return;
    if (!ScriptFileNotes::EndInsideBlockUnsaid(_script_stream.Path())) return;
    // A copy shares the text and leaves the parser's own place alone.
    ScriptStream text = _script_stream;
    LineScan(text).ToEnd();
}

void Parser::ReadScript_Parse() {
    bool repeat = false;
    // The main parser's script path before each line, and the handler of each line, kept
    // for the pass so that their texts keep their room from line to line.
    tstring pathBefore;
    ParseHandler handler(tstring(), ParseType::other_source);
    do {
        repeat = false;
        run_info.readlineno += 1;
        bool counted = false;
        bool stop = ReadScriptBreak();
        while (!stop) {
            if (YieldsToFrame()) {
                if (script_type == ScriptType::parallel && counted) {
                    _ParserState = ParserState::PARALLEL_SCRIPT_YIELD;
                    break;
                }
                // A counted line has run in this pass: the handler holds the moment it ended.
                if (script_type != ScriptType::read_through && script_type != ScriptType::parallel && counted &&
                    FrameBudgetExceeded(handler.LastLineEndNs())) {
                    _ParserState = ParserState::WAIT_CORE_UPDATE;
                    break;
                }
            }

            // Only the main parser's jumps move the text reading, so only it keeps its path.
            const bool isMain = run_info._stack_index == 0;
            if (isMain) pathBefore = _filepath_from_tdl_top.GetText();
            const TextReadingBefore readingBefore(_text_reading_vars);
            const std::int32_t lineBefore = run_info.readlineno;
            const std::optional<bool> alreadyRead = UpdateCurReadlineTracker();
            _previous_command_result.trimToCurLine();
            parsing_scenario.trimToCurLine();
            const ScriptStream::Position lineStart = _script_stream.tellg();
            _script_stream.getline(_cur_line_text);
            ReportLineTooLong(_script_stream, _filepath_from_tdl_top.GetText(), run_info.readlineno);

            handler.line = _cur_line_text;
            handler.parse_type =
                script_type == ScriptType::read_through ? ParseType::other_source : ParseType::own_script;
            handler.line_already_read = alreadyRead ? *alreadyRead : GetCurReadlineRange().second;
            const std::uint64_t generation = CParserMgr::Generation();
            const CommandResult result =
                handler.ParseLine_Actual(run_info.unique_id, false, _previous_command_result.getCurVal(false));
            // A load replaced the parsers: this one is no longer the engine's.
            if (generation != CParserMgr::Generation()) return;
            _previous_command_result.setCurVal(result);

            if (run_info.continue_parsing_command_index) {
                // The line stopped before its last command: it is read again later.
                _script_stream.seekg(lineStart);
                readingBefore.Restore();
                repeat = !CoreHelper::IsGameplayMode();
                break;
            }
            if (_script_stream.eof()) NoteEndInsideBlock(result);
            if (isMain && (run_info.readlineno != lineBefore || _filepath_from_tdl_top.GetText() != pathBefore)) {
                readingBefore.Restore();
                UpdateCurReadlineTracker();
            }
            run_info.readlineno += 1;
            if (!counted && result != CommandResult::nothing_executed && result != CommandResult::in_block_comment)
                counted = true;

            CParserMgr* mgr = CParserMgr::Exists() ? &CParserMgr::GetInstance() : nullptr;
            if (!mgr) {
                stop = ReadScriptBreak();
                continue;
            }
            mgr->IncLineCounter();
            if (!mgr->IsLineLimitReached()) {
                stop = ReadScriptBreak();
                continue;
            }
            if (!mgr->IsLoopReported()) {
                const tstring message = fmt::format(
                    L"Parser::ReadScript_Parse breaking. potential infinite loop: read more than limited line count: "
                    L"{}",
                    CParserMgr::GetLineLimit());
                if (CoreHelper::CoreVars().runMode == RunMode::editor && !CoreHelper::IsGameplayMode()) {
                    CheckAs(false, "false", __FILE__, __LINE__, "ReadScript_Parse", NHelper::wideToUtf8(message));
                } else {
                    LogOrPrint(message, LOG_ERROR);
                }
                mgr->SetLoopReported(true);
            }
            _ParserState = ParserState::PARSE_FIN_MAYBE_INFINITE_LOOP;
            break;
        }
        run_info.readlineno -= 1;
    } while (repeat);
}

}  // namespace tdl
