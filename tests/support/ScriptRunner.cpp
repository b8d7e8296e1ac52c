/*
 * Starts the engine on a small generated project and drives scripts through it frame by frame. The
 * constructor writes the settings and an empty start script, starts the engine, drops what the
 * start logged and replaces the parser manager, so a test begins without a parser. Start then sets
 * up the main parser, and every way of stepping goes through StepFrame, which hands the frame time
 * and the test's own steps to EngineRun. Var, SetVar and AddCommand work on the engine's global
 * managers, not on copies.
 */
#include "support/ScriptRunner.h"

#include <gtest/gtest.h>

#include <tuple>

#include "00.Core/CoreHelper.h"
#include "00.Core/CoreMgr.h"
#include "00.Core/VNState/SysVars.h"
#include "00.Core/VNState/VNState.h"
#include "88.Managers/CommandMgr/CommandMgr.h"
#include "88.Managers/ParserMgr/ParserMgr.h"
#include "89.Misc/HelperUtf8.h"
#include "support/PlainCommandFile.h"
#include "support/TempProject.h"

namespace tdl::test {

namespace {

// The script the engine starts on; the runner then empties the parser manager.
constexpr const char* kStartScript = "runner_start.txt";

const VNVar* UserVariable(const tstring& name) {
    const SysVars::UserVars& vars = CoreHelper::SysVars().userVars.getCurVal(true);
    const auto found = vars.find(name);
    return found == vars.end() ? nullptr : &found->second;
}

// The states a parser leaves only by an event from outside the parsers.
bool WaitsForOutside(const Parser& parser) {
    // An ended script or one waiting for its branch scripts counts as waiting whatever its state
    // says. In the switch, the states listed can still move on by frames or background work; a
    // state not listed counts as waiting, so a new state that moves on by itself must be added
    // there, or RunUntilIdle stops too early.
    if (parser.IsEndOfScript() || !parser.run_info.waiting_for_branch_script_ids.empty()) return true;
    switch (parser.getParserState()) {
        case ParserState::PARSE_CONT:
        case ParserState::TRY_WAIT_CMDFIN:
        case ParserState::WAIT_TIME:
        case ParserState::WAIT_TWEEN_FINISH:
        case ParserState::WAIT_ANIMATION_FINISH:
        case ParserState::WAIT_OBJECT_DESTRUCTION:
        case ParserState::WAIT_CORE_UPDATE:
        case ParserState::WAIT_ASYNC_RESOURCE_FETCH:
        case ParserState::WAIT_THREADED_RESOURCE_FETCH:
        case ParserState::WAIT_PARSE_EVENT:
        case ParserState::PARALLEL_SCRIPT_YIELD:
        case ParserState::ENGINE_STATE_YIELD: return false;
        default: return true;
    }
}

}  // namespace

ScriptRunner::ScriptRunner(const TempProject& project) : ScriptRunner(project, Options()) {}

ScriptRunner::ScriptRunner(const TempProject& project, Options options) : _options(std::move(options)) {
    const std::string& commandFile = _options.commandFile.empty() ? kPlainCommandFile : _options.commandFile;
    EngineRun::WriteConfig(project, kStartScript, NHelper::wideToUtf8(_options.lang), commandFile, "", "",
                           _options.width, _options.height);
    // The settings name this script, so both must be written before Init.
    project.Write(std::string("Data/Scripts/") + kStartScript, "");
    _engine.emplace(project, _options.runMode);
    if (!_engine->Init()) ADD_FAILURE() << "the engine did not start on the project";
    // What the start-up logged is not the test's to read.
    std::ignore = _engine->Log();
    std::ignore = _engine->FailedChecks();
    CoreHelper::CoreVars().gameplaymode = _options.gameplay;
    // Each test starts the main parser on a script of its own, or runs without one.
    CParserMgr::Recreate();
}

ScriptRunner::~ScriptRunner() = default;

void ScriptRunner::AddCommand(const tstring& name, std::function<CommandResult(const ParseInfo&)> handler) {
    auto command = std::make_shared<NCommand>(name, std::move(handler), std::vector<tstring>{}, 1, -1, 0);
    // An entry already under this name is replaced, so a test can also take over an existing
    // command.
    CCommandMgr::GetInstance()._data.commandTokenMap[name] = std::move(command);
}

bool ScriptRunner::Start(const tstring& script) {
    CParserMgr& parsers = CParserMgr::GetInstance();
    if (!parsers.Init(CoreHelper::SysVars(), script)) return false;
    // PARSE_CONT is not a waiting state, so Idle stays false until the script has been stepped.
    std::ignore = parsers.MainParser()->setParserState(ParserState::PARSE_CONT);
    return true;
}

void ScriptRunner::StepFrames(int frames) {
    // With the default frame time, 60 frames move the clock by 1000 ms.
    for (int i = 0; i < frames && StepFrame(); ++i) {}
}

bool ScriptRunner::StepFrame() { return _engine->StepFrame(_options.frameMs, _frameSteps); }

void ScriptRunner::Render() { CoreMgr::GetInstance().Render(true); }

bool ScriptRunner::Idle() {
    // Queued event functions may still change the parsers, so they are asked about first. With no
    // parsers and an empty queue the runner is idle.
    if (CoreMgr::GetInstance().HasQueuedEventFunctions()) return false;
    for (const auto& parser : CParserMgr::GetInstance()._parserDeque) {
        if (!WaitsForOutside(*parser)) return false;
    }
    return true;
}

// Idleness is asked only after a step, so a runner already idle still steps one frame and answers
// 1. A step that fails is counted too.
int ScriptRunner::RunUntilIdle(int maxFrames) {
    int frames = 0;
    while (frames < maxFrames) {
        const bool stepped = StepFrame();
        ++frames;
        // A closed engine (endGame) has no parsers left to ask.
        if (!stepped || Host().closed > 0 || Idle()) break;
    }
    return frames;
}

std::optional<std::wstring> ScriptRunner::Var(const tstring& name) {
    const VNVar* var = nullptr;
    CParserMgr& parsers = CParserMgr::GetInstance();
    if (parsers.HasMainParser()) {
        const Parser::Vars& locals = parsers.MainParser()->Variables.getCurVal(true);
        if (const auto found = locals.find(name); found != locals.end()) var = &found->second;
    }
    if (!var) var = UserVariable(name);
    // A local variable hides a user variable of the same name even when it holds no value: the
    // answer is then nothing, not the user variable's text.
    if (!var || !var->value) return std::nullopt;
    return var->value->GetText();
}

void ScriptRunner::SetVar(const tstring& name, const VNVar& value) {
    CoreHelper::SysVars().userVars.pushCurVal()[name] = value;
}

std::vector<std::wstring> ScriptRunner::Log() { return _engine->Log(); }

std::vector<std::string> ScriptRunner::FailedChecks() { return _engine->FailedChecks(); }

TestClock& ScriptRunner::Clock() { return _engine->Clock(); }

RecordingHost& ScriptRunner::Host() { return _engine->Host(); }

Parser& ScriptRunner::MainParser() { return *CParserMgr::GetInstance()._main_parser; }

}  // namespace tdl::test
