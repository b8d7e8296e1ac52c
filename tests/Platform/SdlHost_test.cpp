#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "00.Core/CoreHelper.h"
#include "00.Core/CoreMgr.h"
#include "00.Core/VNState/SysVars.h"
#include "00.Core/VNState/VNState.h"
#include "88.Managers/InputMgr/InputMgr.h"
#include "89.Misc/HelperUtf8.h"
#include "Platform/Gl/GlVersion.h"
#include "Platform/Host/SdlHost.h"
#include "support/GlContext.h"
#include "support/LogCapture.h"

namespace tdl {
namespace {

class SdlHostOffscreen : public testing::Test {
protected:
    void SetUp() override {
        test::KeepGlDriverLoaded();
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        std::string error;
        host = SdlHost::Create(RunMode::application, error);
        ASSERT_TRUE(host) << error;
        host->SetInputSink([this](const InputReport& report) { reports.push_back(report); });
    }
    ~SdlHostOffscreen() override {
        host.reset();
        if (auto* gl = test::GlContext::Shared()) gl->MakeCurrent();
    }

    static void Push(SDL_Event event) { SDL_PushEvent(&event); }

    std::unique_ptr<SdlHost> host;
    std::vector<InputReport> reports;
};

// The engine checks the context's shading language while it starts, before it knows the
// game's size: the context is current from the start, the window shows at the first size.
TEST_F(SdlHostOffscreen, ItsContextIsCurrentBeforeTheWindowShows) {
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    ASSERT_TRUE(window);
    EXPECT_GE(platform::gl::ContextEsVersion(), 300);
    EXPECT_NE(SDL_GetWindowFlags(window) & SDL_WINDOW_HIDDEN, 0u);
    EXPECT_FALSE(host->CanRender());
    EXPECT_FALSE(host->ReadFrame());
    ASSERT_TRUE(host->SetWindowSize({64, 48}));
    EXPECT_EQ(SDL_GetWindowFlags(window) & SDL_WINDOW_HIDDEN, 0u);
    EXPECT_TRUE(host->CanRender());
}

TEST_F(SdlHostOffscreen, OpensTheWindowAtTheFirstSizeWithTheTitle) {
    host->SetWindowTitle("Lantern - Tandrel");
    ASSERT_TRUE(host->SetWindowSize({320, 200}));
    CoreMath::Vector2<int> size;
    host->GetWindowSize(size);
    EXPECT_EQ(size, (CoreMath::Vector2<int>{320, 200}));
    host->SetWindowTitle("Lantern 2");
    EXPECT_TRUE(host->CanRender());
    const std::optional<platform::Image> frame = host->ReadFrame();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->Width(), 320);
    EXPECT_EQ(frame->Height(), 200);
}

TEST_F(SdlHostOffscreen, RefusesASizeNoWindowCanHave) {
    EXPECT_FALSE(host->SetWindowSize({0, 600}));
    EXPECT_FALSE(host->CanRender());
}

// Kind 4 fills the screen at the desktop's resolution; kind 1 is a window of the size again.
// (The offscreen driver draws no frames, so it cannot show kind 3's missing border.)
TEST_F(SdlHostOffscreen, WindowModesFillTheScreenOrSizeTheWindow) {
    host->SetWindowMode(WindowKind::window, {300, 200});
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    ASSERT_TRUE(window);
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window, &width, &height);
    EXPECT_EQ(width, 300);
    EXPECT_EQ(height, 200);
    host->SetWindowMode(WindowKind::desktop_fullscreen, {320, 240});
    EXPECT_EQ(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP, SDL_WINDOW_FULLSCREEN_DESKTOP);
    host->SetWindowMode(WindowKind::window, {320, 240});
    EXPECT_EQ(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
    SDL_GetWindowSize(window, &width, &height);
    EXPECT_EQ(width, 320);
    EXPECT_EQ(height, 240);
    host->SetWindowMode(WindowKind::desktop_fullscreen, {320, 240});
    EXPECT_EQ(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP, SDL_WINDOW_FULLSCREEN_DESKTOP);
    EXPECT_EQ(host->GetWindowKind(), WindowKind::desktop_fullscreen);
}

// Without a display that can show SDL's box the text still reaches the user, with its title.
TEST_F(SdlHostOffscreen, AMessageBoxWithoutADisplayGoesToTheLogAndTheErrorStream) {
    // No display server either, so that no box could wait for a user on a desktop machine.
    for (const char* display : {"DISPLAY", "WAYLAND_DISPLAY"}) unsetenv(display);
    test::LogCapture capture;
    host->ShowMessageBox("text; $(x)", "Title");
    ASSERT_EQ(capture.MessageBoxes().size(), 1u);
    EXPECT_EQ(capture.MessageBoxes()[0].second, "text; $(x)");
    EXPECT_EQ(capture.MessageBoxTitles(), std::vector<std::string>{"Title"});
    EXPECT_NE(capture.DebugChannel().find("Title\ntext; $(x)"), std::string::npos);
}

// A script's text-input wait turns on SDL's text input, whose events carry the typed text.
TEST_F(SdlHostOffscreen, StartsTheTextInputOfTheWindow) {
    ASSERT_TRUE(host->SetWindowSize({64, 48}));
    SDL_StopTextInput();
    ASSERT_FALSE(SDL_IsTextInputActive());
    host->StartTextInput();
    EXPECT_TRUE(SDL_IsTextInputActive());
    EXPECT_EQ(host->TextInputStarts(), 1);
}

TEST_F(SdlHostOffscreen, EventsBecomeReportsAndAQuitACloseRequest) {
    ASSERT_TRUE(host->SetWindowSize({64, 48}));
    host->PumpEvents();
    reports.clear();

    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_a;
    Push(key);
    key.key.repeat = 1;  // a held key's repeat is no new press
    Push(key);
    SDL_Event button{};
    button.type = SDL_MOUSEBUTTONUP;
    button.button.button = SDL_BUTTON_RIGHT;
    Push(button);
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 10;
    motion.motion.y = 20;
    Push(motion);
    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    Push(finger);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Push(quit);
    host->PumpEvents();

    ASSERT_EQ(reports.size(), 4u);
    EXPECT_EQ(reports[0].kind, InputReport::Kind::platformKey);
    EXPECT_EQ(reports[0].keyCode, SDLK_a);
    EXPECT_FALSE(reports[0].released);
    EXPECT_EQ(reports[1].keyName, L"r.click");
    EXPECT_TRUE(reports[1].released);
    EXPECT_EQ(reports[2].kind, InputReport::Kind::pointerPosition);
    EXPECT_EQ(reports[2].position, (CoreMath::Vector2<int>{10, 20}));
    EXPECT_EQ(reports[3].keyName, L"l.click") << "a touch is one left click";
    EXPECT_TRUE(host->CloseRequested());
}

// The window's host feeding the input manager: what SDL reports reaches the key states, the
// wheel and the mouse variables.
TEST_F(SdlHostOffscreen, EventsReachTheEnginesInput) {
    // SDL's events without a window: the pointer's window pixels are the game's.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    host->PumpEvents();
    CoreMgr::Create(host.get()).vnstates.push_back(std::make_shared<VNState>());
    CInputMgr::Create();
    host->SetInputSink([](const InputReport& report) { CInputMgr::GetInstance().TakeReport(report); });
    CInputMgr& input = CInputMgr::GetInstance();
    input.StartFrame();

    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_KP_ENTER;
    Push(key);
    SDL_Event button{};
    button.type = SDL_MOUSEBUTTONDOWN;
    button.button.button = SDL_BUTTON_LEFT;
    Push(button);
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = -2;
    Push(wheel);
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 32;
    motion.motion.y = 12;
    Push(motion);
    host->PumpEvents();

    for (const wchar_t* name : {L"enter", L"l.click", L"wheel.down"}) {
        EXPECT_EQ(input.FindTdlKeyStateInfo(name)->state, TdlKeyState::down) << NHelper::wideToUtf8(name);
    }
    EXPECT_EQ(input.FindTdlKeyStateInfo(L"wheel.up")->state, TdlKeyState::none);
    EXPECT_EQ(input.GetWheelDelta(), -2);
    const SysVars::UserVars& vars = CoreHelper::SysVars().userVars.getCurVal(true);
    EXPECT_EQ(vars.at(L"vn_mouse_x").GetNumber(), 32.0);
    EXPECT_EQ(vars.at(L"vn_mouse_y").GetNumber(), 12.0);
    EXPECT_EQ(vars.at(L"vn_mouse_delta_x").GetNumber(), 32.0);

    // A touch is held like the left button until the finger leaves.
    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    finger.tfinger.fingerId = 7;
    Push(finger);
    host->PumpEvents();
    EXPECT_NE(host->MouseButtonMask() & kMouseButtonLeft, 0u);
    finger.type = SDL_FINGERUP;
    Push(finger);
    host->PumpEvents();
    EXPECT_EQ(host->MouseButtonMask() & kMouseButtonLeft, 0u);

    host->SetInputSink({});
    CInputMgr::Destroy();
    CoreMgr::Destroy();
    CoreHelper::CoreVars(true);
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

}  // namespace
}  // namespace tdl
