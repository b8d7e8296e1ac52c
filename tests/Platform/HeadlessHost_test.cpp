#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "00.Core/CoreMgr.h"
#include "00.Core/InputReport.h"
#include "88.Managers/InputMgr/InputMgr.h"
#include "Platform/Host/HeadlessHost.h"
#include "support/EngineRun.h"
#include "support/GlContext.h"
#include "support/TempProject.h"

namespace tdl {
namespace {

using testing::Contains;

// The engine on the headless host, its input scripted: a key stays held between its scripted
// press and release, and a lost focus lets it go without a release report.
TEST(HeadlessHost, ScriptedKeysStayHeldUntilReleasedOrTheFocusIsLost) {
    test::KeepGlDriverLoaded();
    std::string error;
    std::unique_ptr<HeadlessHost> host = HeadlessHost::Create(RunMode::application, error);
    if (!host) GTEST_SKIP() << error;
    test::TempProject project;
    test::EngineRun::WriteGame(project, "main.txt", "waitClick\n");
    {
        test::EngineRun engine(project, *host);
        ASSERT_TRUE(engine.Init());
        CInputMgr& input = CInputMgr::GetInstance();
        const auto frame = [&] {
            host->PumpEvents();
            engine.Clock().AdvanceMs(20);
            engine.Core().Tick(false);
        };
        const auto state = [&input](const wchar_t* name) { return input.FindTdlKeyStateInfo(name)->state; };

        host->Input().Queue(InputReport::PlatformKey(13, false));
        host->Input().Queue(InputReport::EngineKey(L"r.click", false));
        host->Input().Queue(InputReport::EngineKey(L"r.click", true), 2);
        for (int i = 0; i < 4; ++i) frame();
        EXPECT_EQ(state(L"enter"), TdlKeyState::pressed);
        EXPECT_EQ(state(L"r.click"), TdlKeyState::none);
        EXPECT_TRUE(host->IsKeyCodeDown(13));

        engine.Log();
        host->Input().LoseFocus();
        frame();
        EXPECT_EQ(state(L"enter"), TdlKeyState::up);
        EXPECT_THAT(engine.Log(), Contains(L"key up. key: enter"));
        frame();
        EXPECT_EQ(state(L"enter"), TdlKeyState::none);
    }
    host.reset();
    if (auto* gl = test::GlContext::Shared()) gl->MakeCurrent();
}

}  // namespace
}  // namespace tdl
