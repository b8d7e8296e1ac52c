#include <string>
#include <vector>

#include "00.Core/InputReport.h"
#include "87.CmdHandlers/ScriptCommandTestBase.h"
#include "88.Managers/GameStateMgr/GameStateMgr.h"
#include "88.Managers/InputMgr/InputMgr.h"
#include "88.Managers/ParserMgr/CurParsePosition.h"
#include "88.Managers/TimeMgr/TimeMgr.h"

namespace tdl::test {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::Not;

constexpr std::int32_t kReturn = 13;
constexpr std::int32_t kKeyA = 97;

// Scripts bind key triggers; the host's scripted input presses keys between frames. `mark`
// records the frame it ran in and the source its line came from.
class KeyTriggerTest : public ScriptCommandTest {
protected:
    ScriptRunner& Begin(const std::string& main) {
        ScriptRunner& run = Start(main);
        // In place of the engine's answer, installed when it started.
        if (movieStandIn) services->movieExists = movieStandIn;
        run.AddFrameStep([this] {
            ++frame;
            fixedStepDue.push_back(CTimeMgr::GetInstance().IsFixedUpdateDue());
        });
        run.AddCommand(L"mark", [this](const ParseInfo& info) {
            marks.push_back({frame, ParseHandler::JoinTokensFrom(info.tokens, 1), CurParsePosition::Source()});
            return CommandResult::success;
        });
        run.StepFrames(1);  // the script binds its triggers
        return run;
    }
    void Key(std::int32_t code, bool released) {
        runner->Host().Input().Queue(InputReport::PlatformKey(code, released));
    }
    void Button(const wchar_t* name, bool released) {
        runner->Host().Input().Queue(InputReport::EngineKey(name, released));
    }
    // Runs a command line for the main parser between frames.
    void RunLine(const std::wstring& line) {
        ParseHandler handler(line, ParseType::other_source);
        handler.ParseLine_Actual(0, true, CommandResult::success);
    }
    std::vector<int> FramesOf(const std::wstring& text) const {
        std::vector<int> frames;
        for (const Mark& mark : marks) {
            if (mark.text == text) frames.push_back(mark.frame);
        }
        return frames;
    }

    struct Mark {
        int frame;
        std::wstring text;
        std::wstring source;
    };
    int frame = 0;
    // Whether a movie exists, for the scripts that wait for one; the engine answers without it.
    std::function<bool()> movieStandIn;
    std::vector<bool> fixedStepDue;  // by frame, from frame 1
    std::vector<Mark> marks;
};

TEST_F(KeyTriggerTest, KeyDownRunsOnceInTheFrameOfThePress) {
    ScriptRunner& run = Begin("keyDown enter mark down\nwait");
    Key(kReturn, false);
    run.StepFrames(4);
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(marks[0].frame, 2);
    EXPECT_EQ(marks[0].text, L"down");
    EXPECT_EQ(marks[0].source, L"key: 'enter' state: 'down'");
}

// A held key runs its keyPress line in every frame step that runs a fixed update, from the
// key's third frame on; never while it reads "down" or "pressed_start".
TEST_F(KeyTriggerTest, KeyPressRunsInFixedStepsWhileHeld) {
    ScriptRunner& run = Begin("keyPress enter mark held\nwait");
    Key(kReturn, false);  // down in frame 2
    run.StepFrames(14);
    std::vector<int> expected;
    for (int f = 4; f <= frame; ++f) {
        if (fixedStepDue[static_cast<std::size_t>(f - 1)]) expected.push_back(f);
    }
    ASSERT_LT(expected.size(), static_cast<std::size_t>(frame - 3)) << "some frames must have no fixed step";
    EXPECT_EQ(FramesOf(L"held"), expected);
    EXPECT_EQ(marks[0].source, L"key: 'enter' state: 'pressed'");

    Key(kReturn, true);
    run.StepFrames(3);
    EXPECT_EQ(FramesOf(L"held"), expected);
}

TEST_F(KeyTriggerTest, KeyUpRunsOnceInTheFrameOfTheRelease) {
    ScriptRunner& run = Begin("keyUp a mark up\nwait");
    Key(kKeyA, false);
    run.StepFrames(3);
    EXPECT_THAT(marks, IsEmpty());
    Key(kKeyA, true);
    run.StepFrames(3);
    EXPECT_EQ(FramesOf(L"up"), std::vector<int>{5});
    EXPECT_EQ(marks[0].source, L"key: 'a' state: 'up'");
}

TEST_F(KeyTriggerTest, ASecondDefinitionReplacesTheFirst) {
    ScriptRunner& run = Begin("keyDown a mark first\nkeyDown a mark second\nwait");
    Key(kKeyA, false);
    run.StepFrames(2);
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(marks[0].text, L"second");
}

TEST_F(KeyTriggerTest, AnUnknownKeyNameFailsTheLine) {
    Begin("keyDown f13 mark never\nprev\nwait");
    EXPECT_EQ(results, std::vector<int>{12});
    EXPECT_THAT(Messages(), Contains(L"invalid tdlkey: 'f13'"));
}

// A click an object took in its frame runs none of the click's triggers.
TEST_F(KeyTriggerTest, AClickTakenByAnObjectRunsNoClickTrigger) {
    ScriptRunner& run = Begin("keyDown l.click mark click\nkeyUp l.click mark release\nwait");
    bool taking = true;
    run.AddFrameStep([&taking] {
        if (taking) CInputMgr::GetInstance().CurFrameData().click_taken = true;
    });
    Button(L"l.click", false);
    run.StepFrames(2);
    Button(L"l.click", true);
    run.StepFrames(2);
    EXPECT_THAT(marks, IsEmpty());

    taking = false;
    Button(L"l.click", false);
    run.StepFrames(2);
    Button(L"l.click", true);
    run.StepFrames(2);
    EXPECT_EQ(FramesOf(L"click"), std::vector<int>{6});
    EXPECT_EQ(FramesOf(L"release"), std::vector<int>{8});
}

TEST_F(KeyTriggerTest, ARightClickEndsOnlyAMovieThePlayerMayEnd) {
    movieStandIn = [] { return true; };
    struct Case {
        const char* name;
        const char* wait;
        bool ends;
    } const cases[] = {
        {"PlayerMayEnd", "wait movieFin userCanEnd", true},
        {"PlayerMayNotEnd", "wait movieFin", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        runner.reset();
        marks.clear();
        notes.clear();
        frame = 0;
        ScriptRunner& run = Begin(std::string("keyDown r.click mark right\n") + c.wait + "\nnote after\nwait");
        run.StepFrames(1);
        Messages();
        Button(L"r.click", false);
        run.StepFrames(2);
        const std::vector<std::wstring> log = Messages();
        if (c.ends) {
            EXPECT_THAT(log, Contains(L"UpdateMouse::END MOVIE"));
            EXPECT_THAT(notes, ElementsAre(L"after"));
            EXPECT_THAT(marks, IsEmpty()) << "the click ended the movie";
        } else {
            EXPECT_THAT(log, Not(Contains(L"UpdateMouse::END MOVIE")));
            EXPECT_THAT(notes, IsEmpty());
            EXPECT_EQ(Mgr().MainParser()->getParserState(), ParserState::WAIT_MOVIEFIN);
            EXPECT_EQ(FramesOf(L"right"), std::vector<int>{3});
        }
    }
}

// Keys typed into a text input wait fire no keyDown or keyUp triggers; held keys still do.
TEST_F(KeyTriggerTest, TextInputSilencesAllButHeldKeys) {
    ScriptRunner& run = Begin("keyDown a mark down\nkeyUp a mark up\nkeyPress a mark held\nwait textInputFin\nwait");
    ASSERT_EQ(Mgr().MainParser()->getParserState(), ParserState::WAIT_TEXTINPUT);
    Key(kKeyA, false);
    run.StepFrames(8);
    Key(kKeyA, true);
    run.StepFrames(2);
    EXPECT_THAT(FramesOf(L"down"), IsEmpty());
    EXPECT_THAT(FramesOf(L"up"), IsEmpty());
    EXPECT_THAT(FramesOf(L"held"), Not(IsEmpty()));
}

TEST_F(KeyTriggerTest, ALockedScreenSpaceRunsNoTrigger) {
    ScriptRunner& run = Begin("keyDown a mark down\ninputLock true\nwait");
    Key(kKeyA, false);
    run.StepFrames(2);
    EXPECT_THAT(marks, IsEmpty());
    RunLine(L"inputLock false");
    Key(kKeyA, true);
    run.StepFrames(1);
    Key(kKeyA, false);
    run.StepFrames(2);
    EXPECT_EQ(FramesOf(L"down"), std::vector<int>{5});
}

// Triggers belong to the screen space they were bound in: a reset above the base one leaves
// the base's triggers, which fire again once the space above has ended.
TEST_F(KeyTriggerTest, AResetAboveTheBaseSpaceKeepsTheBaseTriggers) {
    ScriptRunner& run = Begin(
        "keyDown a mark base\nscreenSpaceStart menu\nkeyDown a mark menu\nkeyDown b mark menu-b\nkeyTriggerReset\n"
        "wait");
    Key(kKeyA, false);
    run.StepFrames(2);
    EXPECT_THAT(marks, IsEmpty());
    RunLine(L"screenSpaceFin menu");  // which releases every key
    run.StepFrames(1);
    Key(kKeyA, false);
    run.StepFrames(2);
    EXPECT_EQ(FramesOf(L"base"), std::vector<int>{5});
    EXPECT_THAT(FramesOf(L"menu"), IsEmpty());
}

// A rollback to a point before the trigger was bound takes it away.
TEST_F(KeyTriggerTest, ARollbackBeforeTheBindingRemovesTheTrigger) {
    ScriptRunner& run = Begin("wait");
    ASSERT_TRUE(CGameStateMgr::GetInstance().saveSaveData(NFilepath(L"_rollback_a"), {false, 0, 0, true}));
    RunLine(L"keyDown a mark down");
    RunLine(L"rollback_point");
    RunLine(L"rollback");
    run.StepFrames(1);
    Key(kKeyA, false);
    run.StepFrames(2);
    EXPECT_THAT(marks, IsEmpty());
    EXPECT_FALSE(CInputMgr::GetInstance().HasKeyTrigger(L"a", TdlKeyState::down));
}

// The key built-ins and the mouse variables read the input the host reported.
TEST_F(KeyTriggerTest, BuiltinsAndMouseVariablesReadTheReportedInput) {
    ScriptRunner& run = Begin("wait");
    const auto ask = [this] {
        RunLine(L"note {{tdKeyDown(\"a\")}} {{tdKeyPressed(\"a\")}} {{tdKeyFree(\"a\")}}");
        return notes.back();
    };
    // The pointer as the frame's update reads it, before the next input frame starts.
    runner->Host().Input().Queue(InputReport::PointerPosition({40, 12}));
    runner->Host().PumpScriptedInput();
    RunLine(L"note {{vn_mouse_x}} {{vn_mouse_y}} {{vn_mouse_delta_x}} {{vn_mouse_delta_y}}");
    EXPECT_EQ(notes.back(), L"40 12 40 12");

    Key(kKeyA, false);
    run.StepFrames(1);
    EXPECT_EQ(ask(), L"true false false");
    run.StepFrames(1);
    EXPECT_EQ(ask(), L"false false false");
    run.StepFrames(1);
    EXPECT_EQ(ask(), L"false true false");
    Key(kKeyA, true);
    run.StepFrames(1);
    EXPECT_EQ(ask(), L"false false true");
}

}  // namespace
}  // namespace tdl::test
