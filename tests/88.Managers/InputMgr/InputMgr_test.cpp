/*
 * Drives the input manager frame by frame through a started engine and checks key states, pointer
 * conversion, mouse variables and the frame's own rules. A fake host answers what the platform
 * holds at the moment, while the tests report presses and releases separately, so the two can
 * disagree on purpose. Key changes go into the open frame; closing it compares the held keys with
 * the host, and opening the next one lets delegated work run. The manager is reached through one
 * global instance, so a frame has to be open before changes are reported, and the log and failed
 * checks are emptied by reading them.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <set>

#include "00.Core/CoreHelper.h"
#include "00.Core/CoreMgr.h"
#include "00.Core/InputReport.h"
#include "00.Core/VNState/SysVars.h"
#include "88.Managers/InputMgr/InputMgr.h"
#include "89.Misc/HelperUtf8.h"
#include "support/EngineRun.h"
#include "support/TempProject.h"

namespace tdl {
namespace {

using testing::Contains;
using testing::HasSubstr;
using testing::IsEmpty;
using Vec2 = CoreMath::Vector2<float>;

// Two platform codes for the one name "enter", which lets a test release one of them while the
// other still holds the name.
constexpr std::int32_t kReturn = 13;
constexpr std::int32_t kKeypadEnter = 0x40000058;

// A host whose keyboard and mouse hold what the test says, whatever was reported.
class HoldingHost : public test::RecordingHost {
public:
    explicit HoldingHost(tdl::RunMode mode) : RecordingHost(mode) {}
    // Answers from the set alone: a reported press is not entered here, so a key counts as let go
    // unless the test inserts its code.
    bool IsKeyCodeDown(std::int32_t code) override { return held.contains(code); }
    std::uint32_t MouseButtonMask() override { return buttons; }
    void GetWindowSize(CoreMath::Vector2<int>& size) override { size = window; }

    // Empty at the start. In application mode a key reported down therefore goes up by itself
    // within two frame steps unless its code is added.
    std::set<std::int32_t> held;
    std::uint32_t buttons = 0;
    CoreMath::Vector2<int> window{64, 48};
};

// The engine started on a waiting script; the test drives the input frames itself.
class InputFrames : public testing::Test {
protected:
    explicit InputFrames(RunMode mode = RunMode::application) : host(mode) {
        // The script only waits for a click, so the game itself logs nothing and changes no key
        // while a test steps the input. The last read of the log throws away the start's entries;
        // tests that expect an empty log depend on it.
        test::EngineRun::WriteGame(project, "main.txt", "waitClick\n");
        engine.emplace(project, host);
        EXPECT_TRUE(engine->Init());
        engine->Log();
    }

    static CInputMgr& Input() { return CInputMgr::GetInstance(); }
    // The name must be a known key, since the optional is read without a check.
    static TdlKeyState State(const tstring& name) { return Input().FindTdlKeyStateInfo(name)->state; }
    // Writes the state straight into the frame's record and leaves the mark of a change this frame
    // alone, so the following update treats the key as one that was already in that state. An
    // unknown name throws from at().
    static void SetState(const tstring& name, TdlKeyState state) {
        Input().CurFrameData().tdlkey_states.at(name).state = state;
    }
    // The input frame closes and the next opens; the work it delegated runs.
    void Frame() {
        // The order matters: the held keys are settled while the old frame is still open, then the
        // new frame opens, and only then does the delegated work run, so that a delayed change
        // lands in a frame where its key has not changed yet.
        Input().UpdateHeldKeys();
        Input().StartFrame();
        std::ignore = engine->Core().DrainEventFunctionQueues(true);
    }
    static double UserNumber(const tstring& name) {
        return CoreHelper::SysVars().userVars.getCurVal(true).at(name).GetNumber();
    }
    // The conversion depends on both sizes, so they are set together: the window's through the
    // host, the game's through the core variables.
    void Sizes(CoreMath::Vector2<int> window, CoreMath::Vector2<int> game) {
        host.window = window;
        CoreHelper::CoreVars().viewportSize = game;
    }

    // The engine is declared last because it uses the project and the host: it is built after them
    // and destroyed before them.
    test::TempProject project;
    HoldingHost host;
    std::optional<test::EngineRun> engine;
};

TEST_F(InputFrames, AFreshManagerHoldsEveryNameFree) {
    ASSERT_EQ(CInputMgr::TdlKeyNames().size(), 69u);
    for (const tstring& name : CInputMgr::TdlKeyNames()) {
        const std::optional<TdlKeyStateInfo> info = Input().FindTdlKeyStateInfo(name);
        ASSERT_TRUE(info) << NHelper::wideToUtf8(name);
        EXPECT_EQ(info->state, TdlKeyState::none) << NHelper::wideToUtf8(name);
        EXPECT_FALSE(info->changed_this_frame);
        EXPECT_FALSE(info->trigger_queued);
    }
    // Key names are matched with their case: "f1" is a key, "F1" is not.
    EXPECT_FALSE(Input().FindTdlKeyStateInfo(L"F1"));
    EXPECT_TRUE(Input().FindTdlKeyStateInfo(L"f1"));
}

// Each row gives a state and what one press or one release makes of it. A key pressed again and
// again goes none, down, pressed_start, pressed and then stays there; a released one goes up and
// then none. A value outside the enumeration is left as it is by both.
TEST_F(InputFrames, EveryStateMovesOnByPressAndRelease) {
    struct Case {
        const char* name;
        TdlKeyState before;
        TdlKeyState pressed;
        TdlKeyState released;
    } const cases[] = {
        {"Down", TdlKeyState::down, TdlKeyState::pressed_start, TdlKeyState::up},
        {"PressedStart", TdlKeyState::pressed_start, TdlKeyState::pressed, TdlKeyState::up},
        {"Pressed", TdlKeyState::pressed, TdlKeyState::pressed, TdlKeyState::up},
        {"Up", TdlKeyState::up, TdlKeyState::down, TdlKeyState::none},
        {"None", TdlKeyState::none, TdlKeyState::down, TdlKeyState::none},
        {"UnknownValue", TdlKeyState{9}, TdlKeyState{9}, TdlKeyState{9}},
    };
    Input().StartFrame();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool released : {false, true}) {
            TdlKeyStateInfo& info = Input().CurFrameData().tdlkey_states.at(L"q");
            // The mark of a change this frame has to be cleared by hand: the previous pass set it,
            // and a second change in the same frame would be delegated instead of applied.
            info = {false, c.before, false};
            Input().UpdateTdlKeyState(L"q", released);
            EXPECT_EQ(info.state, released ? c.released : c.pressed) << "released " << released;
            // The mark is set even where the state stays the same, as for a release of a free key.
            EXPECT_TRUE(info.changed_this_frame);
        }
    }
    EXPECT_EQ(TdlKeyStateToString(TdlKeyState{9}), L"unknown");
    EXPECT_EQ(TdlKeyStateToString(TdlKeyState::pressed_start), L"pressed_start");
}

// Which platform key codes drive which names: the keypad has names only for Enter, the digits
// and multiply.
TEST_F(InputFrames, PlatformKeyCodesDriveTheirNames) {
    struct Case {
        const char* name;
        std::int32_t code;
        const wchar_t* key;  // null: no key name, a warning
    } const cases[] = {
        {"Return", kReturn, L"enter"},
        {"KeypadEnter", kKeypadEnter, L"enter"},
        {"Main5", 53, L"5"},
        {"Keypad5", 0x4000005D, L"5"},
        {"Keypad0", 0x40000062, L"0"},
        {"KeypadMultiply", 0x40000055, L"*"},
        {"PlusKey", 43, L"+"},
        {"MinusKey", 45, L"-"},
        {"F12", 0x40000045, L"f12"},
        {"LetterZ", 122, L"z"},
        {"RightShift", 0x400000E5, L"shift.r"},
        {"KeypadPlus", 0x40000057, nullptr},
        {"KeypadMinus", 0x40000056, nullptr},
        {"KeypadDivide", 0x40000054, nullptr},
        {"AsteriskOfTheMainBlock", 42, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Nothing is held on the host, so the last key stays down through the frame that changed
        // it, goes up in the second and is free after the third.
        for (int i = 0; i < 3; ++i) Frame();  // the last case's key is free again
        engine->Log();
        Input().UpdateImplKeyState(c.code, false);
        int downs = 0;
        // Counting over all names also catches a code that drives a second name besides the
        // expected one.
        for (const tstring& name : CInputMgr::TdlKeyNames()) downs += State(name) == TdlKeyState::down ? 1 : 0;
        const std::vector<std::wstring> log = engine->Log();
        if (c.key) {
            EXPECT_EQ(State(c.key), TdlKeyState::down);
            EXPECT_EQ(downs, 1);
            EXPECT_THAT(log, IsEmpty());
        } else {
            EXPECT_EQ(downs, 0);
            ASSERT_EQ(log.size(), 1u);
            EXPECT_THAT(log[0], HasSubstr(L"(warning) [UpdateImplKeyState] unhandled impl key: '"));
            EXPECT_THAT(log[0], HasSubstr(L"', impl_keycode: '" + std::to_wstring(c.code) + L"'"));
        }
    }
    // The warning prints the code in decimal: 0x40000057 is 1073741824 + 87 = 1073741911.
    Input().UpdateImplKeyState(0x40000057, false);
    EXPECT_THAT(engine->Log(), Contains(L"(warning) [UpdateImplKeyState] unhandled impl key: 'Keypad +', "
                                        L"impl_keycode: '1073741911'"));
}

// Down for one frame, held first, then held; every frame step asks the platform whether the
// key is still down, so a release that never arrived (the window lost the focus) ends it.
TEST_F(InputFrames, AHeldKeyLivesUntilThePlatformLetsItGo) {
    // Keypad Enter is held on the platform but never reported; only Return is. Either code is
    // enough to keep the name "enter" held.
    host.held = {kKeypadEnter};
    Input().StartFrame();
    Input().UpdateImplKeyState(kReturn, false);
    host.held.insert(kReturn);
    EXPECT_EQ(State(L"enter"), TdlKeyState::down);
    // The first step leaves the key down because it changed in the frame being closed; from the
    // second step on, each one counts as another press while a code is held.
    Frame();
    EXPECT_EQ(State(L"enter"), TdlKeyState::down) << "changed in the closing frame";
    Frame();
    EXPECT_EQ(State(L"enter"), TdlKeyState::pressed_start);
    host.held.erase(kReturn);  // keypad Enter still holds the name
    Frame();
    EXPECT_EQ(State(L"enter"), TdlKeyState::pressed);
    Frame();
    EXPECT_EQ(State(L"enter"), TdlKeyState::pressed);
    EXPECT_THAT(engine->Log(), IsEmpty());
    // With neither code held any more, the step makes the release itself: up now, with a log
    // entry, and none one frame later.
    host.held.clear();
    Frame();
    EXPECT_EQ(State(L"enter"), TdlKeyState::up);
    EXPECT_THAT(engine->Log(), Contains(L"key up. key: enter"));
    Frame();
    EXPECT_EQ(State(L"enter"), TdlKeyState::none);
}

TEST_F(InputFrames, MouseButtonsAreHeldByTheirBits) {
    struct Case {
        const char* name;
        const wchar_t* key;
        std::uint32_t bit;
    } const cases[] = {
        {"Left", L"l.click", kMouseButtonLeft},
        {"Right", L"r.click", kMouseButtonRight},
        {"Middle", L"wheel.click", kMouseButtonMiddle},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Frame();
        SetState(c.key, TdlKeyState::pressed);
        // All bits but the tested one are set, so a mix-up of two buttons would keep the key
        // pressed and fail. For the left button the mask holds right and middle.
        host.buttons = kMouseButtonLeft | kMouseButtonMiddle | kMouseButtonRight;
        host.buttons &= ~c.bit;
        Frame();
        EXPECT_EQ(State(c.key), TdlKeyState::up);
        for (const Case& other : cases) {
            // Asking the host only keeps or ends a held button: a bit that is set does not press a
            // button that was free.
            if (other.key != c.key) EXPECT_EQ(State(other.key), TdlKeyState::none) << "never pressed";
        }
        host.buttons = c.bit;
        SetState(c.key, TdlKeyState::pressed);
        Frame();
        EXPECT_EQ(State(c.key), TdlKeyState::pressed);
        // Freed by hand, so that the next case finds this button at none when it checks the
        // others.
        SetState(c.key, TdlKeyState::none);
    }
}

// A press and a release of one key in one input frame: the release waits for the next frame.
TEST_F(InputFrames, ASecondChangeInOneFrameIsDelegated) {
    // The log names the delayed change by key and direction: "a1" is the release of a, and a press
    // would end in 0.
    Input().StartFrame();
    Input().UpdateTdlKeyState(L"a", false);
    Input().UpdateTdlKeyState(L"a", true);
    EXPECT_EQ(State(L"a"), TdlKeyState::down);
    EXPECT_THAT(engine->Log(), Contains(L"delegating. UpdateTdlKeyState: a1"));
    Input().UpdateHeldKeys();
    EXPECT_EQ(State(L"a"), TdlKeyState::down) << "the frame's update sees the press";
    // The frame must be open before the queue is drained: the delayed release is then the first
    // change of a in the new frame and is applied at once.
    Input().StartFrame();
    std::ignore = engine->Core().DrainEventFunctionQueues(true);
    Input().UpdateHeldKeys();
    EXPECT_EQ(State(L"a"), TdlKeyState::up) << "the next frame's update sees the release";
    Input().StartFrame();
    Frame();
    EXPECT_EQ(State(L"a"), TdlKeyState::none);
}

TEST_F(InputFrames, AWheelStepIsDownForOneFrame) {
    Input().StartFrame();
    host.Input().Queue(InputReport::EngineKey(L"wheel.up", false));
    host.Input().Queue(InputReport::Wheel(1));
    host.PumpScriptedInput();
    EXPECT_EQ(State(L"wheel.up"), TdlKeyState::down);
    EXPECT_EQ(Input().GetWheelDelta(), 1);
    // The step changed in this frame, so this update leaves it down; the update of the next frame
    // ends it without any release being reported. The wheel delta is already 0 when that frame
    // opens.
    Input().UpdateHeldKeys();
    EXPECT_EQ(State(L"wheel.up"), TdlKeyState::down);
    Input().StartFrame();
    EXPECT_EQ(Input().GetWheelDelta(), 0);
    Frame();
    EXPECT_EQ(State(L"wheel.up"), TdlKeyState::none);
    EXPECT_THAT(engine->Log(), Contains(L"key up. key: wheel.up"));
}

TEST_F(InputFrames, FreeingAllKeysMidFrameDelegatesTheFramesPresses) {
    Input().StartFrame();
    SetState(L"x", TdlKeyState::pressed);
    // Frees every name at once, without passing through up. A press later in the same frame is put
    // off, so the key stays free until the next frame.
    Input().SetAllKeysFree();
    for (const tstring& name : CInputMgr::TdlKeyNames()) EXPECT_EQ(State(name), TdlKeyState::none);
    Input().UpdateTdlKeyState(L"x", false);
    EXPECT_EQ(State(L"x"), TdlKeyState::none);
    EXPECT_THAT(engine->Log(), Contains(L"delegating. UpdateTdlKeyState: x0"));
}

TEST_F(InputFrames, ReleasingAllKeysEndsTheDownOnes) {
    Input().StartFrame();
    SetState(L"x", TdlKeyState::pressed_start);
    SetState(L"y", TdlKeyState::none);
    // Unlike freeing, this is a release of each key by the usual steps: pressed_start becomes up,
    // and a free key stays none but is still marked as changed.
    Input().ReleaseAllKeys();
    EXPECT_EQ(State(L"x"), TdlKeyState::up);
    EXPECT_EQ(State(L"y"), TdlKeyState::none);
    EXPECT_TRUE(Input().FindTdlKeyStateInfo(L"y")->changed_this_frame);
}

// The game picture letterboxed into the window, both ways, with exact numbers.
TEST_F(InputFrames, WindowAndGamePositionsConvertBothWays) {
    // The scale is the smaller of the two size ratios, and the leftover is split into two bars.
    // For a 2000x1080 window and a 1280x720 game it is 1.5: the picture is 1920 wide and each side
    // bar 40, so window x 40 is game x 0. For 1920x1200 the bars are 60 high, and y 660 becomes
    // (660 - 60) / 1.5 = 400.
    struct Case {
        const char* name;
        CoreMath::Vector2<int> window;
        CoreMath::Vector2<int> game;
        Vec2 windowPoint;
        Vec2 gamePoint;
    } const cases[] = {
        {"SameShapeScaled", {1920, 1080}, {1280, 720}, {960, 540}, {640, 360}},
        {"BarsLeftAndRight", {2000, 1080}, {1280, 720}, {40, 0}, {0, 0}},
        {"BarsAboveAndBelow", {1920, 1200}, {1280, 720}, {960, 660}, {640, 400}},
        {"BarsAboveOnly", {1920, 1200}, {1280, 720}, {0, 60}, {0, 0}},
        {"UnscaledWithBars", {1600, 720}, {1280, 720}, {160, 0}, {0, 0}},
        {"UnscaledMiddle", {1600, 720}, {1280, 720}, {800, 360}, {640, 360}},
        // The bar of an odd leftover is a whole pixel: (1001 - 960) / 2 is 20.5.
        {"OffsetsAreWholePixels", {1001, 540}, {1280, 720}, {20, 0}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sizes(c.window, c.game);
        EXPECT_EQ(CInputMgr::WindowToTdlPosition(c.windowPoint), c.gamePoint);
        EXPECT_EQ(CInputMgr::TdlToWindowPosition(c.gamePoint), c.windowPoint);
    }
}

// A minimised window or a game not sized yet has a size of 0: positions pass unchanged, and
// nothing that is not a number reaches the pointer or the mouse variables.
TEST_F(InputFrames, ASizeOfZeroLeavesPositionsUnchanged) {
    // One missing dimension is enough to switch the conversion off, as the game without a height
    // shows.
    struct Case {
        const char* name;
        CoreMath::Vector2<int> window;
        CoreMath::Vector2<int> game;
    } const cases[] = {
        {"NoGameSize", {1280, 720}, {0, 0}},
        {"GameWithoutHeight", {1280, 720}, {1280, 0}},
        {"MinimisedWindow", {0, 0}, {1280, 720}},
    };
    Input().StartFrame();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sizes(c.window, c.game);
        EXPECT_EQ(CInputMgr::WindowToTdlPosition({30, 40}), Vec2(30, 40));
        EXPECT_EQ(CInputMgr::TdlToWindowPosition({30, 40}), Vec2(30, 40));
        Input().UpdateMouseTdlPosition({30, 40});
        EXPECT_EQ(Input().GetMousePos(), Vec2(30, 40));
        for (const wchar_t* name : {L"vn_mouse_x", L"vn_mouse_y", L"vn_mouse_delta_x", L"vn_mouse_delta_y"}) {
            EXPECT_TRUE(std::isfinite(UserNumber(name))) << NHelper::wideToUtf8(name);
        }
    }
}

TEST_F(InputFrames, ThePointerWritesTheFourMouseVariables) {
    // The scale is 1.5: the pointer goes from (640, 360) to (660, 320) in game positions, so the
    // deltas are 20 and -40.
    Sizes({1920, 1080}, {1280, 720});
    Input().StartFrame();
    Input().UpdateMouseTdlPosition({960, 540});
    Input().UpdateMouseTdlPosition({990, 480});
    EXPECT_EQ(UserNumber(L"vn_mouse_x"), 660.0);
    EXPECT_EQ(UserNumber(L"vn_mouse_y"), 320.0);
    EXPECT_EQ(UserNumber(L"vn_mouse_delta_x"), 20.0);
    EXPECT_EQ(UserNumber(L"vn_mouse_delta_y"), -40.0);
    EXPECT_EQ(CoreHelper::SysVars().userVars.getCurVal(true).at(L"vn_mouse_x").range,
              VNVarRange::SYSTEM_NON_MODIFIABLE);

    // The window grows without the pointer moving: the next frame shows the jump.
    Input().UpdateHeldKeys();
    // The scale becomes 2 and the kept window position (990, 480) is converted anew when the frame
    // opens: x is 495 and y 240, which gives deltas of 495 - 660 = -165 and 240 - 320 = -80.
    Sizes({2560, 1440}, {1280, 720});
    Input().StartFrame();
    EXPECT_EQ(UserNumber(L"vn_mouse_x"), 495.0);
    EXPECT_EQ(UserNumber(L"vn_mouse_delta_x"), -165.0);
    EXPECT_EQ(UserNumber(L"vn_mouse_delta_y"), -80.0);

    Input().ResetMousePosition();
    for (const wchar_t* name : {L"vn_mouse_x", L"vn_mouse_y", L"vn_mouse_delta_x", L"vn_mouse_delta_y"}) {
        EXPECT_EQ(UserNumber(name), 0.0) << NHelper::wideToUtf8(name);
    }
    EXPECT_EQ(Input().GetMousePos(), Vec2(0, 0));
}

// Misuse of the frame: each is a failed check, and the call changes nothing.
TEST_F(InputFrames, MisuseIsAFailedCheckAndChangesNothing) {
    // A second start without closing the first frame is the misuse here; UpdateHeldKeys is what
    // closes it.
    Input().StartFrame();
    Input().StartFrame();
    EXPECT_THAT(engine->FailedChecks(), Contains(HasSubstr("FAILED CHECK: !_frame_started")));

    Input().UpdateTdlKeyState(L"F13", false);
    EXPECT_THAT(engine->FailedChecks(), Contains(HasSubstr("FAILED CHECK: iter != data.tdlkey_states.end()")));

    // A name that is no key answers a free record that keeps no write.
    Input().GetTdlKeyStateInfo(L"lclick").state = TdlKeyState::down;
    EXPECT_EQ(Input().GetTdlKeyStateInfo(L"lclick").state, TdlKeyState::none);
    EXPECT_THAT(engine->FailedChecks(),
                Contains(HasSubstr("FAILED CHECK: iter != CurFrameData().tdlkey_states.end()")));
    EXPECT_FALSE(Input().FindTdlKeyStateInfo(L"lclick"));

    // Once the frame's triggers are queued no key may change until the next frame.
    Input().UpdateMouse();
    // Four calls, each expected to fail the same check exactly once, hence the count of 4 below.
    Input().UpdateTdlKeyState(L"a", false);
    Input().UpdateImplKeyState(kReturn, false);
    Input().UpdateMouseTdlPosition({5, 5});
    Input().ReleaseAllKeys();
    const std::vector<std::string> checks = engine->FailedChecks();
    EXPECT_EQ(checks.size(), 4u);
    for (const std::string& check : checks)
        EXPECT_THAT(check, HasSubstr("FAILED CHECK: !_keyriggers_triggered_this_frame"));
    EXPECT_EQ(State(L"a"), TdlKeyState::none);
    EXPECT_EQ(State(L"enter"), TdlKeyState::none);
    EXPECT_EQ(Input().GetMousePos(), Vec2(0, 0));
    // Closing this frame and opening another lifts the lock, and the same press now works.
    Input().UpdateHeldKeys();
    Input().StartFrame();
    Input().UpdateTdlKeyState(L"a", false);
    EXPECT_EQ(State(L"a"), TdlKeyState::down);
    EXPECT_THAT(engine->FailedChecks(), IsEmpty());
}

class EditorInputFrames : public InputFrames {
protected:
    // Only the run mode differs; the host and the script are those of the base fixture.
    EditorInputFrames() : InputFrames(RunMode::editor) {}
};

// The editor asks the platform nothing: a key stays held until its release is reported.
TEST_F(EditorInputFrames, AKeyWithoutAReleaseStaysPressed) {
    Input().StartFrame();
    Input().UpdateTdlKeyState(L"d", false);
    // The host holds nothing, so in application mode the key would be up after the second step.
    // Here it passes through down and pressed_start and stays pressed.
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(State(L"d"), TdlKeyState::pressed);
    EXPECT_THAT(engine->Log(), IsEmpty());
    // No change was made to the key in this frame by a report, so the release takes effect at once
    // instead of being delegated.
    Input().UpdateTdlKeyState(L"d", true);
    EXPECT_EQ(State(L"d"), TdlKeyState::up);
}

}  // namespace
}  // namespace tdl
