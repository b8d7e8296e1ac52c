#include <GLES3/gl3.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <pugixml.hpp>

#include "00.Core/CoreMgr.h"
#include "00.Core/InputReport.h"
#include "88.Managers/InputMgr/InputMgr.h"
#include "89.Misc/Helper_xml.h"
#include "Platform/Gl/ClearFramebuffer.h"
#include "Platform/Host/HeadlessHost.h"
#include "support/EngineRun.h"
#include "support/GlContext.h"
#include "support/ImageFiles.h"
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

// The window mode stored by the last game comes back at start-up, and what the game asks of
// the window and the user reaches the host: modes and sizes, message boxes with their
// titles, the error box of a script error, the pointer hidden behind the cursor's image. It
// takes no typed text: a script's text-input wait is held as in a window, and the host says
// once that nobody types.
TEST(HeadlessHost, KeepsWhatTheGameAskedOfTheWindowAndTheUser) {
    test::KeepGlDriverLoaded();
    std::string error;
    std::unique_ptr<HeadlessHost> host = HeadlessHost::Create(RunMode::application, error);
    if (!host) GTEST_SKIP() << error;
    test::TempProject project;
    test::EngineRun::WriteGame(project, "main.txt",
                               "SystemDialog \"hello\" \"Greeting\"\n"
                               "SystemError boom\n"
                               "screen 0 100 50\n"
                               "mouseCursor dot.png\n"
                               "wait textInputFin\n");
    std::string settings = project.Read("Config/settings.xml");
    settings.replace(settings.find("<GameSettings>"), 14,
                     "<GameSettings vn_sysWindowMode=\"2\" vn_win_width=\"80\" vn_win_height=\"60\">");
    project.Write("Config/settings.xml", settings);
    project.Write("Data/Images/dot.png", test::Png8(1, 1, 4, {255, 255, 255, 255}));
    {
        test::EngineRun engine(project, *host);
        ASSERT_TRUE(engine.Init());
        ASSERT_EQ(host->WindowModes().size(), 1u);
        EXPECT_EQ(host->WindowModes()[0].kind, WindowKind::borderless);
        EXPECT_EQ(host->WindowModes()[0].size, (CoreMath::Vector2<int>{80, 60}));
        for (int i = 0; i < 10; ++i) {
            engine.StepFrame(20);
            engine.Core().Render(true);
        }
        ASSERT_EQ(host->WindowModes().size(), 2u);
        EXPECT_EQ(host->WindowModes()[1].kind, WindowKind::desktop_fullscreen);
        EXPECT_EQ(host->WindowModes()[1].size, (CoreMath::Vector2<int>{100, 50}));
        ASSERT_EQ(host->MessageBoxes().size(), 1u);
        EXPECT_EQ(host->MessageBoxes()[0].text, "hello");
        EXPECT_EQ(host->MessageBoxes()[0].title, "Greeting");
        EXPECT_THAT(host->ErrorBoxes(), Contains(testing::HasSubstr("boom")));
        EXPECT_FALSE(host->IsSystemCursorShown());
        EXPECT_EQ(host->TextInputStarts(), 1);
        EXPECT_THAT(engine.Log(), Contains(L"(warning) wait textInputFin: the headless player takes no typed text; "
                                           L"the script waits until a line the game runs moves it on"));
        EXPECT_THAT(host->ErrorBoxes(), testing::Not(Contains(testing::HasSubstr("textInputFin"))));
        pugi::xml_document doc;
        ASSERT_TRUE(NHelperXML::LoadConfigFile(doc));
        const pugi::xml_node game = doc.child("Vantrelle").child("GameSettings");
        EXPECT_STREQ(game.attribute("vn_sysWindowMode").value(), "0");
        EXPECT_STREQ(game.attribute("vn_win_width").value(), "100");
        EXPECT_STREQ(game.attribute("vn_win_height").value(), "50");
    }
    host.reset();
    if (auto* gl = test::GlContext::Shared()) gl->MakeCurrent();
}

// A presented frame is drawn by the time the next one begins, as a window's swap makes it:
// with no window nothing else waits, and a software driver would queue frames, with their
// memory, as fast as the engine issues them.
TEST(HeadlessHost, APresentedFrameIsDrawnBeforeTheNextBegins) {
    test::KeepGlDriverLoaded();
    std::string error;
    std::unique_ptr<HeadlessHost> host = HeadlessHost::Create(RunMode::application, error);
    if (!host) GTEST_SKIP() << error;
    ASSERT_TRUE(host->SetWindowSize({1024, 1024}));
    platform::gl::ClearFramebuffer(1.f, 0.f, 0.f, 1.f);
    GLsync frameIssued = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    host->PresentFrame();
    GLint status = GL_UNSIGNALED;
    glGetSynciv(frameIssued, GL_SYNC_STATUS, 1, nullptr, &status);
    EXPECT_EQ(status, GL_SIGNALED);
    glDeleteSync(frameIssued);
    host.reset();
    if (auto* gl = test::GlContext::Shared()) gl->MakeCurrent();
}

}  // namespace
}  // namespace tdl
