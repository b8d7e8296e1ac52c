#include "90.Utility/Foundation/WideFormat.h"

#include <thread>
#include <tuple>

#include "00.Core/CoreHelper.h"
#include "00.Core/CoreMgr.h"
#include "00.Core/HostApp.h"
#include "00.Core/VNState/Entities.h"
#include "00.Core/VNState/VNState.h"
#include "80.Obj/Axes/NAxes.h"
#include "80.Obj/Axes/NGrid.h"
#include "80.Obj/Camera/NCamera.h"
#include "80.Obj/System/Cursor/NCursor.h"
#include "80.Obj/Text/Backlog/NBacklog.h"
#include "81.Components/Shader/NShaderAutoData.h"
#include "87.CmdHandlers/CmdHandlerRegistry.h"
#include "88.Managers/BufferMgr/BufferMgr.h"
#include "88.Managers/CSVMgr/CSVMgr.h"
#include "88.Managers/CameraMgr/CameraMgr.h"
#include "88.Managers/ColliderMgr/ColliderMgr.h"
#include "88.Managers/CommandMgr/CommandMgr.h"
#include "88.Managers/CommandMgr/CommandTable.h"
#include "88.Managers/ExternScriptMgr/ExternScriptMgr.h"
#include "88.Managers/GameStateMgr/GameStateMgr.h"
#include "88.Managers/InputMgr/InputMgr.h"
#include "88.Managers/LogMgr/LogMgr.h"
#include "88.Managers/ObjMgr/ObjMgr.h"
#include "88.Managers/ParserMgr/Parser/Parser.h"
#include "88.Managers/ParserMgr/ParserMgr.h"
#include "88.Managers/PathfinderMgr/PathfinderMgr.h"
#include "88.Managers/PickingMgr/PickingMgr.h"
#include "88.Managers/RenderMgr/RenderMgr.h"
#include "88.Managers/ResourceMgrs/00/StreamLoadMgr.h"
#include "88.Managers/ResourceMgrs/AudioMgr/AudioMgr.h"
#include "88.Managers/ResourceMgrs/FontMgr/FontMgr.h"
#include "88.Managers/ResourceMgrs/ShaderMgr/ShaderMgr.h"
#include "88.Managers/ResourceMgrs/TextureMgr/TextureMgr.h"
#include "88.Managers/ResourceMgrs/TilemapBufferMgr/TilemapBufferMgr.h"
#include "88.Managers/TimeMgr/TimeMgr.h"
#include "88.Managers/TweenMgr/TweenMgr.h"
#include "88.Managers/VNLayerMgr/VNLayerMgr.h"
#include "88.Managers/VarParserMgr/VarParserMgr.h"
#include "90.Utility/Check/FailedCheck.h"
#include "90.Utility/Log/Log.h"
#include "90.Utility/Log/StartupError.h"
#include "Platform/Files/FlushHold.h"

// Start-up and shut-down: the one place that knows every manager and the order in which
// they come and go.

namespace tdl {

namespace {

constexpr int kRenderFps = 120;
constexpr int kUpdateFps = 500;
constexpr int kFixedUpdateFps = 50;

// A failing start-up step: reported with the step's text, then the debugger may stop here.
bool StepFailed(const char* condition, int line, const char* function) {
    ReportFailedCheck(condition, __FILE__, line, function, std::string());
    platform::BreakIfDebuggerAttached();
    return false;
}

}  // namespace

bool CoreMgr::InitManagers() {
    if (!CStreamLoadMgr::Exists()) {
        CStreamLoadMgr::Create(std::uint8_t{1});
        if (!CStreamLoadMgr::GetInstance().Init(tstring(), tstring())) {
            return StepFailed("CStreamLoadMgr::GetInstance().Init()", __LINE__, "InitManagers");
        }
    }
    CStreamLoadMgr& loader = CStreamLoadMgr::GetInstance();
    if (CLogMgr::Exists()) {
        CLogMgr::GetInstance().Log(L"CoreMgr::InitManagers: logmgr created before here!", LOG_WARNING, false);
    } else {
        CLogMgr::Create(loader);
    }
    CLogMgr& log = CLogMgr::GetInstance();
    log.Log(fmt::format(L"tdl read directory: '{}'", loader.GetReadDirectory()), LOG_INFO, false);
    log.Log(fmt::format(L"tdl write directory: '{}'", loader.GetWriteDirectory()), LOG_INFO, false);

    CTimeMgr::Create();
    CRenderMgr::Create();
    CBufferMgr::Create();
    CTextureMgr::Create();
    CFontMgr::Create();
    CTilemapBufferMgr::Create();
    CAudioMgr::Create();
    CShaderMgr::Create();
    // The settings save and load their automatic shader as the object shaders are saved.
    NShaderAutoData::InstallForGood();
    // A GL that cannot run the built-in programs stops the start-up here, before any script
    // runs, rather than at the first frame.
    if (!CShaderMgr::GetInstance().Init()) {
        return StepFailed("CShaderMgr::GetInstance().Init()", __LINE__, "InitManagers");
    }
    CCSVMgr::Create();
    if (!CCommandMgr::Exists()) {
        NCommands::RegisterHandlers(CCommandMgr::Create());
        if (!CCommandMgr::GetInstance().Init()) {
            return StepFailed("CCommandMgr::GetInstance().Init()", __LINE__, "InitManagers");
        }
    }
    CVNLayerMgr::Create();
    CObjMgr::Create();
    CInputMgr::Create();
    // The host reports its input between frames; the manager of the time takes it.
    App()->SetInputSink([](const InputReport& report) {
        if (CInputMgr::Exists()) CInputMgr::GetInstance().TakeReport(report);
    });
    CPickingMgr::Create();
    CGameStateMgr::Create();
    if (!CGameStateMgr::GetInstance().Init()) {
        return StepFailed("CGameStateMgr::GetInstance().Init()", __LINE__, "InitManagers");
    }
    CColliderMgr::Create();
    CPathfinderMgr::Create();
    WireWalkAreaModelFiles();
    CVarParserMgr::Create();
    CTweenMgr::Create();
    CExternScriptMgr::Create();
    return true;
}

bool CoreMgr::Init() {
    // A reason left by an earlier start in this process is not this start's.
    std::ignore = StartupError::Take();
    // The start-up saves the settings after each step that may add a default: the last
    // content reaches the disk once, as the start-up ends, rather than each in turn.
    const platform::FlushHold settingsFlush;
    const RunMode runMode = App()->RunMode();
    if (runMode != RunMode::no_managers && !InitManagers()) return false;

    vnstates.push_back(std::make_shared<VNState>());
    CoreHelper::SysVars();

    CoreVars& core = CoreHelper::CoreVars(true);
    core.runMode = runMode;
    core.gameplaymode = runMode == RunMode::application;
    core.quitRequested = false;
    core.gameplayLineNo = 0;
    core.core_thread_id = std::this_thread::get_id();

    Entities& entities = CoreHelper::Entities();
    if (runMode != RunMode::no_managers) {
        entities.pAxes = std::make_shared<NAxes>();
        entities.pGrid = std::make_shared<NGrid>();
        entities.pBacklog = std::make_shared<NBacklog>();
        WireBacklogScrollSource();
    }
    // Every run mode has a camera and a cursor: a story state without them cannot be saved.
    entities.pCamera = NCamera::Create();
    entities.pMouseCursor = NCursor::Create();

    if (runMode != RunMode::no_managers) {
        CCameraMgr::Create();
        CTimeMgr& time = CTimeMgr::GetInstance();
        time.SetRenderFPS(kRenderFps);
        time.SetUpdateFPS(kUpdateFps);
        time.SetFixedUpdateFPS(kFixedUpdateFps);
        if (!CVNLayerMgr::GetInstance().Init()) {
            return StepFailed("tdl::CVNLayerMgr::GetInstance().Init()", __LINE__, "Init");
        }
        // The game resolution is the window's first size.
        CoreMath::Vector2<int> resolution;
        App()->GetWindowSize(resolution);
        CCameraMgr::GetInstance().setBackbufferSize(resolution);
    }
    LogOrPrint(L"CoreMgr::Init complete", LOG_INFO);
    _initialised = true;
    return true;
}

void CoreMgr::CloseEngine() {
    if (App()->RunMode() == RunMode::no_managers || IsClosed()) return;
    MarkClosed();

    // The read-line tracker goes into the global document before the document is written,
    // so that the lines read in this run are kept.
    if (_initialised && CParserMgr::Exists() && CParserMgr::GetInstance().HasMainParser()) {
        CParserMgr::GetInstance().MainParser()->SaveCurReadlineTracker();
    }
    if (CGameStateMgr::Exists()) CGameStateMgr::GetInstance().SaveGlobalInfo(true);
    if (CLogMgr::Exists()) {
        // What was logged up to the close is written before the queue is cleared: the last
        // lines of a session (its saves among them) are what an author looks for.
        CLogMgr::GetInstance().Flush();
        CLogMgr::GetInstance().ClearRemainingLogs();
    }
    LogOrPrint(L"\nCloseEngine \n", LOG_INFO);
    // Only the normal queue: work on the immediate queue stays queued.
    TakeEventFunctions(false);

    vnstates.clear();

    CObjMgr::Destroy();
    CCommandMgr::Destroy();
    CParserMgr::Destroy();
    CRenderMgr::Destroy();
    CCameraMgr::Destroy();
    if (CStreamLoadMgr::Exists()) CStreamLoadMgr::GetInstance().StopWorker();
    CTextureMgr::Destroy();
    CTilemapBufferMgr::Destroy();
    CFontMgr::Destroy();
    CAudioMgr::Destroy();
    CShaderMgr::Destroy();
    CBufferMgr::Destroy();
    CColliderMgr::Destroy();
    CPathfinderMgr::Destroy();
    CLogMgr::Destroy();

    App()->OnEngineClosed();
}

}  // namespace tdl
