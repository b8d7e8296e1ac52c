#include "support/ScriptRunner.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <tuple>

#include "00.Core/CoreHelper.h"
#include "00.Core/CoreMgr.h"
#include "00.Core/VNState/SysVars.h"
#include "00.Core/VNState/VNState.h"
#include "87.CmdHandlers/CmdHandlerRegistry.h"
#include "88.Managers/CommandMgr/CommandMgr.h"
#include "88.Managers/GameStateMgr/GameStateMgr.h"
#include "88.Managers/InputMgr/InputMgr.h"
#include "88.Managers/LogMgr/LogMgr.h"
#include "88.Managers/ObjMgr/ObjMgr.h"
#include "88.Managers/ParserMgr/ParserMgr.h"
#include "88.Managers/ResourceMgrs/00/StreamLoadMgr.h"
#include "88.Managers/TimeMgr/TimeMgr.h"
#include "88.Managers/TweenMgr/TweenMgr.h"
#include "88.Managers/VarParserMgr/VarParserMgr.h"
#include "Platform/Time/SteadyClock.h"
#include "support/PlainCommandFile.h"
#include "support/TempProject.h"

namespace tdl::test {

namespace {

const VNVar* UserVariable(const tstring& name) {
    const SysVars::UserVars& vars = CoreHelper::SysVars().userVars.getCurVal(true);
    const auto found = vars.find(name);
    return found == vars.end() ? nullptr : &found->second;
}

// The states a parser leaves only by an event from outside the parsers.
bool WaitsForOutside(const Parser& parser) {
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

ScriptRunner::ScriptRunner(const TempProject& project, Options options)
    : _options(std::move(options)), _host(_options.runMode) {
    CoreVars& core = CoreHelper::CoreVars(true);
    core.gameplaymode = _options.gameplay;
    core.runMode = _options.runMode;
    core.core_thread_id = std::this_thread::get_id();

    CStreamLoadMgr::Create(std::uint8_t{1});
    if (!CStreamLoadMgr::GetInstance().Init(project.ReadDirectory(), project.WriteDirectory())) {
        ADD_FAILURE() << "the stream loader cannot use the project";
    }
    CLogMgr::Create();
    CLogMgr::GetInstance().SetActive(true);
    CTimeMgr::Create().SetFixedUpdateFPS(50);
    CoreMgr::Create(&_host);
    CoreMgr::GetInstance().vnstates.push_back(std::make_shared<VNState>());

    CCommandMgr& commands = CCommandMgr::Create();
    NCommands::RegisterHandlers(commands);
    commands.BuildCommandTable();
    const std::string file = _options.commandFile.empty() ? kPlainCommandFile : _options.commandFile;
    if (!commands.ApplyCommandFile(file, _options.lang, L"Config/commands.xml")) {
        ADD_FAILURE() << "the command file cannot be applied";
    }

    CGameStateMgr::Create();
    CVarParserMgr::Create();
    CTweenMgr::Create();
    CParserMgr::Create();
    CObjMgr::Create();
    CInputMgr::Create();

    // The text-reading variables the layer manager makes from the project settings.
    SysVars::UserVars& vars = CoreHelper::SysVars().userVars.pushCurVal();
    for (const wchar_t* name : {L"vn_sysTextNormalForce", L"vn_sysTextSkipOn", L"vn_sysTextAutoOn"}) {
        vars[name] = VNVar(false, VNVarRange::SYSTEM);
    }
    vars[L"vn_sysTextReadVersion"] = VNVar(0.0f, VNVarRange::SYSTEM);
}

ScriptRunner::~ScriptRunner() {
    CInputMgr::Destroy();
    CObjMgr::Destroy();
    CParserMgr::Destroy();
    CTweenMgr::Destroy();
    CVarParserMgr::Destroy();
    CGameStateMgr::Destroy();
    CCommandMgr::Destroy();
    CoreMgr::Destroy();
    CTimeMgr::Destroy();
    CLogMgr::Destroy();
    CStreamLoadMgr::GetInstance().StopWorker();
    CStreamLoadMgr::Destroy();
    CoreHelper::CoreVars(true);
}

void ScriptRunner::AddCommand(const tstring& name, std::function<CommandResult(const ParseInfo&)> handler) {
    auto command = std::make_shared<NCommand>(name, std::move(handler), std::vector<tstring>{}, 1, -1, 0);
    CCommandMgr::GetInstance()._data.commandTokenMap[name] = std::move(command);
}

bool ScriptRunner::Start(const tstring& script) {
    CParserMgr& parsers = CParserMgr::GetInstance();
    if (!parsers.Init(CoreHelper::SysVars(), script)) return false;
    std::ignore = parsers.MainParser()->setParserState(ParserState::PARSE_CONT);
    return true;
}

void ScriptRunner::StepFrames(int frames) {
    for (int i = 0; i < frames; ++i) StepFrame();
}

void ScriptRunner::StepFrame() {
    _clock.AdvanceMs(_options.frameMs);
    CTimeMgr& time = CTimeMgr::GetInstance();
    time.AddUpdateFrame();
    CoreHelper::SysVars().trimAllToCurLine();
    CObjMgr& objects = CObjMgr::GetInstance();
    CTweenMgr& tweens = CTweenMgr::GetInstance();
    objects.Update_First();
    objects.Update();
    tweens.Update(time.GetDeltaUpdateMs());
    CParserMgr::GetInstance().Continue(_options.frameMs);
    if (time.IsFixedUpdateDue()) {
        // The core's catch-up: one fixed step per whole interval elapsed.
        const double interval = time.GetFixedUpdateLapseMs();
        const auto lag_ms = (platform::SteadyNowNs() - time.GetFixedUpdateTime()) / 1'000'000;
        const int steps = static_cast<int>(static_cast<double>(lag_ms) / interval);
        for (int i = 0; i < steps; ++i) {
            objects.Update_Fixed();
            tweens.Update_Fixed();
        }
        time.AdvanceFixedUpdateTime(static_cast<int>(steps * interval));
        time.AddFixedUpdateFrame();
    }
    // The frame step's drain, without its frame budget: every queued line runs.
    for (const bool immediate : {false, true}) {
        for (QueuedEventFunction& queued : CoreMgr::GetInstance().TakeEventFunctions(immediate)) {
            if (queued.ef.body) queued.ef.body();
        }
    }
    objects.RemoveDead();
}

bool ScriptRunner::Idle() {
    CoreMgr& core = CoreMgr::GetInstance();
    if (!core._eventFunctionQueue.empty() || !core._eventFunctionQueue_immediate.empty()) return false;
    for (const auto& parser : CParserMgr::GetInstance()._parserDeque) {
        if (!WaitsForOutside(*parser)) return false;
    }
    return true;
}

int ScriptRunner::RunUntilIdle(int maxFrames) {
    // A slow worker (a loaded machine, a sanitizer) must not run the frames out while a
    // script waits for its file, so a frame starts only once the fetches have ended.
    constexpr auto kFetchLimit = std::chrono::seconds(60);
    int frames = 0;
    while (frames < maxFrames) {
        StepFrame();
        ++frames;
        if (Idle()) break;
        if (!CStreamLoadMgr::GetInstance().WaitUntilFetchIdle(kFetchLimit)) {
            ADD_FAILURE() << "the stream loader's fetches did not end within " << kFetchLimit.count() << " s";
            break;
        }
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
    if (!var || !var->value) return std::nullopt;
    return var->value->GetText();
}

void ScriptRunner::SetVar(const tstring& name, const VNVar& value) {
    CoreHelper::SysVars().userVars.pushCurVal()[name] = value;
}

std::vector<std::wstring> ScriptRunner::Log() {
    CLogMgr::GetInstance().Flush();
    return _capture.DebuggerLinesFrom(_logRead);
}

std::vector<std::string> ScriptRunner::FailedChecks() {
    CLogMgr::GetInstance().Flush();
    return _capture.FailedChecksFrom(_boxesRead);
}

Parser& ScriptRunner::MainParser() { return *CParserMgr::GetInstance()._main_parser; }

}  // namespace tdl::test
