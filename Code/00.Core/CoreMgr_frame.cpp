#include <fmt/format.h>
#include "90.Utility/Foundation/WideFormat.h"

#include "00.Core/CoreHelper.h"
#include "00.Core/CoreMgr.h"
#include "00.Core/HostApp.h"
#include "00.Core/VNState/SysVars.h"
#include "00.Core/VNState/VNState.h"
#include "88.Managers/CSVMgr/CSVMgr.h"
#include "88.Managers/CameraMgr/CameraMgr.h"
#include "88.Managers/ColliderMgr/ColliderMgr.h"
#include "88.Managers/GameStateMgr/GameStateMgr.h"
#include "88.Managers/InputMgr/InputMgr.h"
#include "88.Managers/ObjMgr/ObjMgr.h"
#include "88.Managers/ParserMgr/ParserMgr.h"
#include "88.Managers/PathfinderMgr/PathfinderMgr.h"
#include "88.Managers/PickingMgr/PickingMgr.h"
#include "88.Managers/RenderMgr/GLState/RendererStatus.h"
#include "88.Managers/RenderMgr/RenderMgr.h"
#include "88.Managers/ResourceMgrs/00/LoadedMemory.h"
#include "88.Managers/ResourceMgrs/AudioMgr/AudioMgr.h"
#include "88.Managers/ResourceMgrs/TextureMgr/TextureMgr.h"
#include "88.Managers/ResourceMgrs/TilemapBufferMgr/TilemapBufferMgr.h"
#include "88.Managers/TimeMgr/TimeMgr.h"
#include "88.Managers/TweenMgr/TweenMgr.h"
#include "88.Managers/VNLayerMgr/VNLayerMgr.h"
#include "89.Misc/HelperUtf8.h"
#include "90.Utility/Log/Log.h"
#include "Platform/Debug/DebuggerOutput.h"
#include "Platform/Gl/ClearFramebuffer.h"
#include "Platform/Shell/DesktopOpen.h"
#include "Platform/Time/SteadyClock.h"

// The frame: the update step at the update rate, the fixed steps it catches up, and the
// render step at the render rate.

namespace tdl {

namespace {

constexpr int kEditorIdleRenderFps = 30;
constexpr int kEditorPlayRenderFps = 120;

// A delta above this is a stall (a breakpoint, a dragged window): the frame is skipped.
constexpr double kLongFrameMs = 1000.0;
constexpr int kMaxLongFramesSkipped = 3;
// A fixed clock this far behind is moved on instead of caught up.
constexpr std::int64_t kFixedResyncLagMs = 4000;
constexpr std::int64_t kNsPerMs = 1'000'000;

void DebuggerLine(const std::wstring& text) { platform::WriteDebuggerOutput(text + L"\n"); }

}  // namespace

std::string CoreMgr::BuildWindowTitle() const {
    const CoreVars& core = CoreHelper::CoreVars();
    const tstring suffix = CoreHelper::SysVars().title_suffix.getCurVal(true);
    std::string title =
        NHelper::wideToUtf8(core.novelTitle) + NHelper::wideToUtf8(suffix) + " - Tandrel (Cindral Engine) ";
    if (!core.displayFPS && !core.displayRAM) return title;
    title += "(";
    if (core.displayFPS) {
        const CTimeMgr& time = CTimeMgr::GetInstance();
        title += fmt::format("fps render: {} update: {}", time.GetRendersPerSecond(), time.GetUpdatesPerSecond());
    }
    if (core.displayFPS && core.displayRAM) title += " ";
    if (core.displayRAM) title += fmt::format("RAM: {}mb", GetLoadedResourceMegabytes());
    return title + ")";
}

void CoreMgr::Tick(bool force) {
    if (IsClosed()) return;
    CoreVars& core = CoreHelper::CoreVars();
    if (core.quitRequested) {
        CloseEngine();
        return;
    }
    // Without managers (run mode 3) there is no clock to pace the frame by, no input and no
    // script: the frame is the idle one, at whatever rate the host calls it.
    CTimeMgr* time = CTimeMgr::Exists() ? &CTimeMgr::GetInstance() : nullptr;
    if (time && !force) {
        while (!time->IsUpdateDue()) {}
    }
    if (core.runMode == RunMode::application) App()->SetWindowTitle(BuildWindowTitle());
    // An opener may wait for the program it started, so it is collected here, never waited for.
    for (const std::string& target : platform::ReapDesktopOpens()) {
        LogOrPrint(fmt::format("could not execute: '{}'", target), LOG_ERROR);
    }
    if (time && !force) {
        time->UpdateFPSCounters();
        time->AddUpdateFrame();
        const double delta = time->GetDeltaUpdateMs();
        if (delta > kLongFrameMs) {
            if (_longFramesSkipped < kMaxLongFramesSkipped) {
                DebuggerLine(fmt::format(L"skipping odd long-delay frame. delta-ms: {}. count: {}", delta,
                                         _longFramesSkipped + 1));
                time->ResetFrameTimers();
                ++_longFramesSkipped;
                return;
            }
        } else {
            _longFramesSkipped = 0;
        }
    }
    CInputMgr* input = CInputMgr::Exists() ? &CInputMgr::GetInstance() : nullptr;
    if (core.engineState == EngineState::breakpoint) {
        if (input) input->UpdateHeldKeys();
        if (CCameraMgr::Exists()) CCameraMgr::GetInstance().Update();
        if (input) input->StartFrame();
        ClearEventFunctionsExcept({});
        return;
    }
    if (input && CVNLayerMgr::Exists() && CVNLayerMgr::GetInstance().runFlag && CParserMgr::Exists() &&
        CParserMgr::GetInstance().GetParserCount() > 0) {
        input->UpdateHeldKeys();
        Update(force || !time ? 0.0 : time->GetDeltaUpdateMs());
        input->StartFrame();
        DrainEventFunctionQueues(force);
        return;
    }
    if (input) input->SetAllKeysFree();
    ClearEventFunctionsExcept({});
}

void CoreMgr::Update(double deltaMs) {
    CTimeMgr& time = CTimeMgr::GetInstance();
    CObjMgr& objects = CObjMgr::GetInstance();
    CTextureMgr::GetInstance().Update();
    // The audio device opens while the first frames run; its outcome is logged once known.
    if (CAudioMgr::Exists()) CAudioMgr::GetInstance().Update();
    CoreHelper::CurVNState().trimToCurLine();
    if (CGameStateMgr::Exists()) CGameStateMgr::GetInstance().Update();
    objects.Update_First();
    if (CCameraMgr::Exists()) CCameraMgr::GetInstance().Update();
    if (CColliderMgr::Exists()) CColliderMgr::GetInstance().Update();
    if (CTilemapBufferMgr::Exists()) CTilemapBufferMgr::GetInstance().UpdateAll();
    objects.Update();
    CTweenMgr::GetInstance().Update(time.GetDeltaUpdateMs());
    CPickingMgr::GetInstance().Update();
    // Collisions are found before the path finder looks at the walk area.
    if (CColliderMgr::Exists()) CColliderMgr::GetInstance().DetectCollisions();
    if (CPathfinderMgr::Exists()) CPathfinderMgr::GetInstance().Update();
    CCSVMgr::GetInstance().Update();
    CVNLayerMgr::GetInstance().Update(deltaMs);
    if (time.IsFixedUpdateDue()) {
        FixedUpdate();
        time.AddFixedUpdateFrame();
    }
    CInputMgr::GetInstance().UpdateMouse();
    if (objects.RemoveDead() && IsOverMemoryBound()) Release_UnusedResources(false);
}

void CoreMgr::FixedUpdate() {
    CTimeMgr& time = CTimeMgr::GetInstance();
    CObjMgr& objects = CObjMgr::GetInstance();
    CTweenMgr& tweens = CTweenMgr::GetInstance();
    CInputMgr::GetInstance().UpdateFixed();
    if (CoreHelper::CoreVars().fixedUpdateMethod != 0) {
        objects.Update_Fixed();
        tweens.Update_Fixed();
        if (CColliderMgr::Exists()) CColliderMgr::GetInstance().Update_Fixed();
        return;
    }
    const std::int64_t startNs = platform::SteadyNowNs();
    const std::int64_t lagMs = (startNs - time.GetFixedUpdateTime()) / kNsPerMs;
    if (lagMs >= kFixedResyncLagMs) {
        DebuggerLine(fmt::format(L"skipping fixed update due to dt_ms_from_now high. value: {}", lagMs));
        time.AdvanceFixedUpdateTime(static_cast<int>(lagMs));
        return;
    }
    const double interval = time.GetFixedUpdateLapseMs();
    const int count = static_cast<int>(static_cast<double>(lagMs) / interval);
    if (count >= 2) DebuggerLine(fmt::format(L"IsTimeToFixedUpdate count: {}. catchup-delay: {}ms", count, lagMs));
    int ran = 0;
    for (; ran < count; ++ran) {
        if (ran > 0 && static_cast<double>((platform::SteadyNowNs() - startNs) / kNsPerMs) > interval / 2.0) {
            DebuggerLine(fmt::format(L"consecutive fixed updates, stopped at: {}", ran));
            break;
        }
        objects.Update_Fixed();
        tweens.Update_Fixed();
    }
    if (ran < count) DebuggerLine(fmt::format(L"IsTimeToFixedUpdate count: {} (actual)", ran));
    time.AdvanceFixedUpdateTime(static_cast<int>(count * interval));
    if (CColliderMgr::Exists()) CColliderMgr::GetInstance().Update_Fixed();
}

void CoreMgr::Render(bool force) {
    if (IsClosed()) return;
    const CoreVars& core = CoreHelper::CoreVars();
    if (!(App()->CanRender() || core.runMode == RunMode::no_managers) || !core.renderEnabled) return;
    // Without a time manager (run mode 3) every call draws: the host paces its frames.
    CTimeMgr* time = CTimeMgr::Exists() ? &CTimeMgr::GetInstance() : nullptr;
    const auto due = [&] { return force || !time || time->IsRenderDue(); };
    if (time && core.runMode == RunMode::editor) {
        time->SetRenderFPS(core.gameplaymode ? kEditorPlayRenderFps : kEditorIdleRenderFps);
    }
    if (core.engineState != EngineState::breakpoint) {
        // The post shaders advance on every call, a frame that is not drawn included.
        if (CRenderMgr::Exists()) CRenderMgr::GetInstance().UpdatePostShaders();
        if (!due()) return;
        if (CObjMgr::Exists()) CObjMgr::GetInstance().Update_Last();
    } else if (!due()) {
        return;
    }
    if (CCameraMgr::Exists()) CCameraMgr::GetInstance().UpdateMatrices();
    if (time) time->AddRenderFrame();
    RenderFrame();
    // A save screenshot's frame stays unpresented for the save to read back; the render the
    // save runs after reading checks GL for both.
    if (core.engineState == EngineState::save_screenshot) return;
    CheckRendererStatusForced(__FILE__, __LINE__);
    App()->PresentFrame();
    // The host's presentation may leave errors of its own.
    CheckRendererStatusForced(__FILE__, __LINE__);
}

void CoreMgr::RenderFrame() {
    const CoreVars& core = CoreHelper::CoreVars();
    if (!CRenderMgr::Exists()) {
        // Without the render manager (run mode 3) the window shows its clear colour.
        const CoreMath::Colour clear = CoreHelper::SysVars().windowClearColour.getCurVal(true);
        platform::gl::ClearFramebuffer(clear.r / 255.0f, clear.g / 255.0f, clear.b / 255.0f, clear.a / 255.0f);
        return;
    }
    CRenderMgr& render = CRenderMgr::GetInstance();
    // The targets follow the game size: made at the first frame, made again when it changes.
    const CoreMath::Vector2<int> game = core.viewportSize;
    if (game.x > 0 && game.y > 0 && !(render.GetTargetSize() == game)) std::ignore = render.Init(game.x, game.y);
    std::ignore = render.Render();
}

}  // namespace tdl
