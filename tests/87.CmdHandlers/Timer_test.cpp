#include <pugixml.hpp>

#include "80.Obj/System/Timer/NTimer.h"
#include "81.Components/Playable/CPlayable.h"
#include "88.Managers/ObjMgr/ObjHelper.h"
#include "88.Managers/ObjMgr/ObjMgr.h"
#include "88.Managers/TimeMgr/TimeMgr.h"
#include "VarCommandTest.h"

namespace tdl::test {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;

// Timers made as the timer command makes them, on frames of 10 ms; their lines are `note`s.
class TimerTest : public VarCommandTest {
protected:
    void SetUp() override {
        ScriptRunner::Options options;
        options.frameMs = kFrameMs;
        Begin(options);
        Frames(1);
        Messages();
    }

    // Frames of exactly 10 ms each, whatever the frame pacing would make of them.
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            CTimeMgr::GetInstance().ResetFrameTimers();
            runner->StepFrames(1);
        }
    }

    static std::shared_ptr<NTimer> Make(const wchar_t* name, bool repeat, const wchar_t* expression,
                                        const wchar_t* command) {
        auto timer = NTimer::Create(name, repeat, expression, command);
        if (timer) EXPECT_TRUE(CObjMgr::GetInstance().AddToEntities(timer));
        return timer;
    }
    static NTimer* Find(const wchar_t* name) { return dynamic_cast<NTimer*>(getObjWithName(name).get()); }

    // Steps frames until a note appears; the frames stepped (0 when none came in `limit`).
    int FramesUntilNote(int limit) {
        const std::size_t before = notes.size();
        for (int frame = 1; frame <= limit; ++frame) {
            Frames(1);
            if (notes.size() > before) return frame;
        }
        return 0;
    }

    static constexpr double kFrameMs = 10.0;
};

// The scene updates a new object at once, so the frame it is made in counts.
TEST_F(TimerTest, AOneShotTimerFiresOnceInTheFrameReachingItsDurationAndGoes) {
    const auto timer = Make(L"once", false, L"1000", L"\"note fired\"");
    EXPECT_EQ(timer->GetState().passed_ms, 10.f);
    EXPECT_EQ(FramesUntilNote(200), 99);
    EXPECT_THAT(notes, ElementsAre(L"fired"));
    EXPECT_FALSE(Find(L"once"));
    Frames(150);
    EXPECT_THAT(notes, ElementsAre(L"fired"));
}

// The period is evaluated again at each firing, so a changed variable counts from the next
// period on; an expression that stops being a number makes the timer fire every frame.
TEST_F(TimerTest, ARepeatingTimerTakesItsPeriodAtEachFiring) {
    SetUser(L"period", Int(30), VNVarRange::DATA);
    Make(L"tick", true, L"period", L"note tick");
    EXPECT_EQ(FramesUntilNote(10), 2);
    SetUser(L"period", Int(50), VNVarRange::DATA);
    EXPECT_EQ(FramesUntilNote(10), 3) << "the period running when the variable changed";
    EXPECT_EQ(FramesUntilNote(10), 5);
    SetUser(L"period", Str(L"soon"), VNVarRange::DATA);
    EXPECT_EQ(FramesUntilNote(10), 5);
    EXPECT_THAT(Messages(), Contains(L"period does not evaluate to duration for timer: tick"));
    EXPECT_EQ(FramesUntilNote(10), 1);
}

// A duration of 0 or less is up at once: the command runs in the next frame, and a repeating
// timer runs it in every frame.
TEST_F(TimerTest, ADurationOfZeroOrLessIsUpAtOnce) {
    struct Case {
        const wchar_t* name;
        bool repeat;
        const wchar_t* duration;
    } const cases[] = {
        {L"negative_once", false, L"-500"},
        {L"zero_once", false, L"0"},
        {L"zero_repeating", true, L"0"},
        {L"negative_repeating", true, L"-100"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name);
        notes.clear();
        Make(c.name, c.repeat, c.duration, L"note fired");
        EXPECT_EQ(FramesUntilNote(1), 1);
        Frames(5);
        EXPECT_EQ(notes.size(), c.repeat ? 6u : 1u);
        if (NTimer* timer = Find(c.name)) EXPECT_TRUE(timer->Destroy());
        Frames(2);
    }
}

TEST_F(TimerTest, TheClockRunsOnlyWhilePlayingOnTheTopScreenSpace) {
    const auto timer = Make(L"t", false, L"1000", L"note fired");
    Frames(10);
    CPlayable& playable = timer->GetState().GetComponent<CPlayable>();
    struct Case {
        const char* name;
        void (*hold)(CPlayable&);
        float passedAfter;
    };
    const Case cases[] = {
        {"Paused", [](CPlayable& p) { p.SetPlayState(PlayState::paused, false); }, 110.f},
        {"Stopped", [](CPlayable& p) { p.SetPlayState(PlayState::stopped, false); }, 0.f},
        {"CoveredByAScreenSpace",
         [](CPlayable&) {
             Sys().screenSpaceStack.pushCurVal().push_back({L"menu", 0, false, L""});
         },
         0.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.hold(playable);
        Frames(5);
        EXPECT_EQ(timer->GetState().passed_ms, c.passedAfter);
    }
    Sys().screenSpaceStack.pushCurVal().pop_back();
    playable.SetPlayState(PlayState::playing, false);
    Frames(5);
    EXPECT_EQ(timer->GetState().passed_ms, 50.f);
    EXPECT_THAT(notes, IsEmpty());
}

TEST_F(TimerTest, AnExpressionThatIsNoNumberMakesNoTimer) {
    runner->FailedChecks();
    EXPECT_FALSE(NTimer::Create(L"t", false, L"\"words\"", L"note x"));
    EXPECT_THAT(runner->FailedChecks(), Contains(testing::StartsWith("FAILED CHECK: !error \n")));
}

// The saved duration and elapsed time count, whatever the expression gives now.
TEST_F(TimerTest, ALoadedTimerGoesOnWithItsSavedTimes) {
    SetUser(L"len", Int(4000), VNVarRange::DATA);
    const auto timer = Make(L"t", true, L"len", L"note fired");
    Frames(149);
    ASSERT_EQ(timer->GetState().passed_ms, 1500.f);
    timer->GetState(NStateGetMethod::PUSH).exec_cmd_macros_seen = 3;
    pugi::xml_document doc;
    pugi::xml_node parent = doc.append_child("children");
    ASSERT_TRUE(timer->SaveObjToDataDFS(parent));
    const pugi::xml_node element = parent.child("obj");

    struct Case {
        const char* name;
        TokenPtr len;
        bool dropPassed;
        float passed;
    };
    const Case cases[] = {
        {"SameExpression", Int(4000), false, 1500.f},
        {"ExpressionNowOther", Int(10), false, 1500.f},
        {"ExpressionNoNumber", Str(L"gone"), false, 1500.f},
        {"NoPassedTime", Int(4000), true, 0.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUser(L"len", c.len, VNVarRange::DATA);
        pugi::xml_document copy;
        copy.append_copy(element);
        if (c.dropPassed) copy.child("obj").child("properties").remove_attribute("passed_ms");
        const auto loaded = NTimer::CreateFromData(copy.child("obj"));
        ASSERT_TRUE(loaded);
        EXPECT_EQ(loaded->GetState().duration_ms, 4000.f);
        EXPECT_EQ(loaded->GetState().passed_ms, c.passed);
        EXPECT_TRUE(loaded->GetState().repeat);
        EXPECT_EQ(loaded->GetState().exec_cmd, L"note fired");
        EXPECT_EQ(loaded->GetState().exec_cmd_macros_seen, 3u) << "the line macros that rewrote the command";
    }
}

}  // namespace
}  // namespace tdl::test
