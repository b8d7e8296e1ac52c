/*
 * Starts the whole engine for a test on a temporary project, plays it frame by frame and tears it
 * down again. WriteGame or WriteConfig lays down the settings, the constructor creates the stream
 * loader and the core, Init starts the core, and StepFrame plays each frame between two waits for
 * background reads. The managers are process-wide singletons which the destructor removes, so runs
 * must follow one another and never overlap.
 */
#include <gtest/gtest.h>

#include "support/EngineRun.h"

#include <fmt/format.h>

#include <chrono>

#include "00.Core/CoreHelper.h"
#include "00.Core/CoreMgr.h"
#include "88.Managers/CSVMgr/CSVMgr.h"
#include "88.Managers/CommandMgr/CommandMgr.h"
#include "88.Managers/ExternScriptMgr/ExternScriptMgr.h"
#include "88.Managers/GameStateMgr/GameStateMgr.h"
#include "88.Managers/InputMgr/InputMgr.h"
#include "88.Managers/LogMgr/LogMgr.h"
#include "88.Managers/ObjMgr/ObjMgr.h"
#include "88.Managers/ParserMgr/ParserMgr.h"
#include "88.Managers/PickingMgr/PickingMgr.h"
#include "88.Managers/ResourceMgrs/00/StreamLoadMgr.h"
#include "88.Managers/TimeMgr/TimeMgr.h"
#include "88.Managers/TweenMgr/TweenMgr.h"
#include "88.Managers/VNLayerMgr/VNLayerMgr.h"
#include "88.Managers/VarParserMgr/VarParserMgr.h"
#include "89.Misc/Helper_xml.h"
#include "support/GlContext.h"
#include "support/PlainCommandFile.h"
#include "support/TempProject.h"

namespace tdl::test {

void EngineRun::WriteConfig(const TempProject& project, const std::string& initialScript, const std::string& lang,
                            const std::string& commandFile, const std::string& settingsExtra,
                            const std::string& gameSettings, int width, int height) {
    // The arguments enter the XML unescaped: `settingsExtra` has to be whole attributes and
    // `gameSettings` well-formed element content.
    project.Write("Config/settings.xml", fmt::format(R"(<?xml version="1.0" encoding="utf-8"?>
<Vantrelle>
  <Settings lang="{}" CommandFile="commands.xml" InitialScript="{}" Width="{}" Height="{}" {}/>
  <GameSettings>{}</GameSettings>
</Vantrelle>
)",
                                                     lang, initialScript, width, height, settingsExtra, gameSettings));
    project.Write("Config/commands.xml", commandFile);
}

void EngineRun::WriteGame(const TempProject& project, const std::string& script, const std::string& text,
                          const std::string& settingsExtra, const std::string& gameSettings) {
    WriteConfig(project, script, "eng", kPlainCommandFile, settingsExtra, gameSettings);
    project.Write("Data/Scripts/" + script, text);
}

EngineRun::EngineRun(const TempProject& project, RunMode runMode) : EngineRun(project, runMode, nullptr) {}

// The run mode comes from the given host; _host is still built, but the core does not get it, so
// Host() records nothing here.
EngineRun::EngineRun(const TempProject& project, HostApp& host) : EngineRun(project, host.RunMode(), &host) {}

EngineRun::EngineRun(const TempProject& project, RunMode runMode, HostApp* host) : _host(runMode) {
    // The start-up checks the shading language of the current context.
    if (!host && !GlContext::Shared()) ADD_FAILURE() << GlContext::WhyUnavailable();
    // Cleared here and again in the destructor, so that nothing the helper remembers passes from
    // one run to the next.
    NHelperXML::ForgetRememberedAnswers();
    CStreamLoadMgr::Create(std::uint8_t{1});
    EXPECT_TRUE(CStreamLoadMgr::GetInstance().Init(project.ReadDirectory(), project.WriteDirectory()));
    CoreMgr::Create(host ? host : &_host);
}

EngineRun::~EngineRun() {
    CoreMgr& core = CoreMgr::GetInstance();
    // Closing comes before Destroy; the clock, the capture and _host are members, so they outlive
    // this whole body.
    core.CloseEngine();
    CoreMgr::Destroy();
    // What the core leaves alive at close, and what a failed start-up left behind.
    CParserMgr::Destroy();
    CObjMgr::Destroy();
    CCommandMgr::Destroy();
    CTweenMgr::Destroy();
    CCSVMgr::Destroy();
    CExternScriptMgr::Destroy();
    CVarParserMgr::Destroy();
    CGameStateMgr::Destroy();
    CInputMgr::Destroy();
    CPickingMgr::Destroy();
    CVNLayerMgr::Destroy();
    CTimeMgr::Destroy();
    CLogMgr::Destroy();
    // The worker has to stop while its manager still exists.
    CStreamLoadMgr::GetInstance().StopWorker();
    CStreamLoadMgr::Destroy();
    CoreHelper::CoreVars(true);
    NHelperXML::ForgetRememberedAnswers();
}

bool EngineRun::Init() {
    const bool started = CoreMgr::GetInstance().Init();
    // Reached after a failed start too, when the log manager may be missing; the caller still gets
    // the core's own result.
    if (CLogMgr::Exists()) CLogMgr::GetInstance().SetActive(true);
    return started;
}

bool EngineRun::StepFrame(double ms, const std::vector<std::function<void()>>& steps) {
    // False here means that no frame ran: the clock has not moved and no step was called. False
    // from the last wait means that the frame did run.
    if (!AwaitBackgroundReads()) return false;
    _clock.AdvanceMs(ms);
    for (const auto& step : steps) step();
    // The host's input arrives between frames, as a host's event loop delivers it.
    CoreHelper::App()->PumpScriptedInput();
    CoreMgr::GetInstance().Tick(false);
    return AwaitBackgroundReads();
}

bool EngineRun::AwaitBackgroundReads() {
    // Long enough for a sanitized build on a loaded machine; a read that never ends fails.
    constexpr auto kLimit = std::chrono::seconds(60);
    // With no stream loader there is nothing to wait for, which counts as success.
    if (!CStreamLoadMgr::Exists() || CStreamLoadMgr::GetInstance().WaitUntilFetchIdle(kLimit)) return true;
    ADD_FAILURE() << "the stream loader's background reads did not end within " << kLimit.count() << " s";
    return false;
}

CoreMgr& EngineRun::Core() { return CoreMgr::GetInstance(); }

std::vector<std::wstring> EngineRun::Log() {
    // Flushed first so that lines the log manager still holds are included. Log and FailedChecks
    // keep separate read positions, so calling one does not use up what the other returns.
    if (CLogMgr::Exists()) CLogMgr::GetInstance().Flush();
    return _capture.DebuggerLinesFrom(_logRead);
}

std::vector<std::string> EngineRun::FailedChecks() {
    if (CLogMgr::Exists()) CLogMgr::GetInstance().Flush();
    return _capture.FailedChecksFrom(_boxesRead);
}

}  // namespace tdl::test
