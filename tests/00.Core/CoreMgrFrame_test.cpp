/*
 * Drives a started engine one step at a time and checks what a tick, a fixed update or a render
 * does: long frames, the quit request, the fixed-step catch-up, the window title, breakpoints,
 * presentation and GL error checks. A test moves the engine's test clock by hand, calls the step
 * and then reads the log, the recording host or the window's pixels. The tests that draw need a GL
 * context and are skipped without one. A second fixture starts the engine without managers to
 * check the reduced frame it runs then.
 */
#include <GLES3/gl3.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>

#include "00.Core/CoreHelper.h"
#include "00.Core/CoreMgr.h"
#include "00.Core/EventFunction.h"
#include "00.Core/VNState/SysVars.h"
#include "81.Components/Shader/NShader.h"
#include "88.Managers/ObjMgr/ObjMgr.h"
#include "88.Managers/RenderMgr/RenderMgr.h"
#include "88.Managers/TimeMgr/TimeMgr.h"
#include "Platform/Gl/GlErrors.h"
#include "support/EngineRun.h"
#include "support/GlContext.h"
#include "support/SceneFixture.h"
#include "support/TempProject.h"

namespace tdl {
namespace {

using testing::Contains;
using testing::ElementsAreArray;
using testing::HasSubstr;
using testing::IsEmpty;

// Every pixel of the window target, `width` by `height`, holds the colour (RGBA).
void ExpectWindowFilledWith(const test::GlContext& gl, int width, int height, const std::array<int, 4>& rgba) {
    // A failed ASSERT leaves only this helper, not the test that called it.
    const auto pixels = gl.ReadPixels();
    ASSERT_TRUE(pixels);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // A pixel takes four bytes, so pixel x of a row starts at byte 4 * x; x = 3 reads
            // bytes 12 to 15.
            const std::uint8_t* p = pixels->Row(y) + x * 4;
            EXPECT_THAT(std::vector<int>(p, p + 4), ElementsAreArray(rgba));
        }
    }
}

class EngineFrame : public testing::Test {
protected:
    EngineFrame() {
        // The script has to be on disk before the engine starts on the project. That is why the
        // engine is an optional filled in here and not a plain member.
        test::EngineRun::WriteGame(project, "main.txt", "x = 1\nwaitClick\n");
        engine.emplace(project);
        EXPECT_TRUE(engine->Init());
        // Takes out the lines logged during the start, so that a test finds only what its own
        // frames log.
        engine->Log();
    }

    CoreMgr& Core() { return engine->Core(); }
    // The clock moves before the tick because an unforced tick keeps to the update interval.
    void Frame(double ms) {
        engine->Clock().AdvanceMs(ms);
        Core().Tick(false);
    }
    // The lines logged since the last call that start with one of the texts.
    std::vector<std::wstring> Lines(std::initializer_list<const wchar_t*> starts) {
        std::vector<std::wstring> found;
        // Reading empties the log: lines that match none of the texts are lost to a later call
        // too. Kinds of line that a test wants to compare must therefore be asked for together.
        for (const std::wstring& line : engine->Log()) {
            for (const wchar_t* start : starts) {
                if (line.starts_with(start)) found.push_back(line);
            }
        }
        return found;
    }

    // Declared before the engine, so it is destroyed after it and the files outlast the engine
    // that uses them.
    test::TempProject project;
    std::optional<test::EngineRun> engine;
};

TEST_F(EngineFrame, LongFramesAreSkippedAtMostThreeInARow) {
    Frame(16);
    struct Step {
        double ms;
        std::vector<std::wstring> logged;
    } const steps[] = {
        {1500, {L"skipping odd long-delay frame. delta-ms: 1500. count: 1"}},
        {1500, {L"skipping odd long-delay frame. delta-ms: 1500. count: 2"}},
        {1500, {L"skipping odd long-delay frame. delta-ms: 1500. count: 3"}},
        {1500, {}},  // the fourth runs
        {16, {}},    // and a normal frame starts the count again
        {1500, {L"skipping odd long-delay frame. delta-ms: 1500. count: 1"}},
    };
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        Frame(steps[i].ms);
        // The log is read at every step, so an empty list proves that this one frame was not
        // skipped.
        EXPECT_EQ(Lines({L"skipping odd"}), steps[i].logged);
    }
}

TEST_F(EngineFrame, AQuitRequestClosesAtTheNextTickAndNothingRunsAfter) {
    Frame(16);
    const std::size_t titles = engine->Host().titles.size();
    CoreHelper::CoreVars().quitRequested = true;
    Frame(16);
    EXPECT_TRUE(Core().IsClosed());
    EXPECT_EQ(engine->Host().closed, 1);
    // A further tick must neither close the host a second time nor set a title.
    Frame(16);
    EXPECT_EQ(engine->Host().closed, 1);
    EXPECT_EQ(engine->Host().titles.size(), titles) << "no title after the quit request";
}

TEST_F(EngineFrame, AForcedTickRunsWithoutWaitingForTheUpdateInterval) {
    // The test has not moved the clock since the start, so it is the force flag that brings the
    // update about.
    Core().Tick(true);
    EXPECT_EQ(CoreHelper::MainParserLineNo() > 0, true) << "the script read its first line";
}

TEST_F(EngineFrame, TheFixedCatchUpFollowsTheLag) {
    // The count is the number of whole 20 ms steps in the lag: 65 ms gives 3 and 3999 ms gives
    // 199. A lag of 39 ms gives 1, which is not logged. From 4000 ms on the steps are not caught
    // up but skipped.
    struct Case {
        const char* name;
        double lagMs;
        std::vector<std::wstring> logged;
    } const cases[] = {
        {"ThreeSteps", 65, {L"IsTimeToFixedUpdate count: 3. catchup-delay: 65ms"}},
        {"OneStepLogsNothing", 39, {}},
        {"JustUnderTheResyncIsCaughtUp", 3999, {L"IsTimeToFixedUpdate count: 199. catchup-delay: 3999ms"}},
        {"ResyncedAtFourSeconds", 4000, {L"skipping fixed update due to dt_ms_from_now high. value: 4000"}},
    };
    CTimeMgr& time = CTimeMgr::GetInstance();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Bringing the fixed clock up to now first makes the lag exactly the case's value,
        // whatever the case before it left over.
        time.AdvanceFixedUpdateTime(1'000'000);  // never past now: the fixed clock catches up
        engine->Clock().AdvanceMs(c.lagMs);
        const auto before = time.GetFixedUpdateTime();
        Core().FixedUpdate();
        EXPECT_EQ(Lines({L"IsTimeToFixedUpdate", L"skipping fixed"}), c.logged);
        // The fixed clock has to move on in every case, also where the steps are skipped;
        // otherwise the same lag would be met again at the next call.
        EXPECT_GT(time.GetFixedUpdateTime(), before);
    }
}

// A scene object whose fixed step takes 11 ms of the test clock.
class SlowFixedStep : public StateObj<test::sProbe> {
public:
    explicit SlowFixedStep(test::TestClock& clock) : StateObj<test::sProbe>(NType::empty, L"slow"), _clock(clock) {}
    void Update_Fixed() override {
        ++steps;
        // One step costs more than half of the 20 ms interval, so a single one is enough to end
        // the catch-up.
        _clock.AdvanceMs(11);
    }
    int steps = 0;

private:
    test::TestClock& _clock;
};

// With a 20 ms interval the catch-up stops once its steps have taken over 10 ms.
TEST_F(EngineFrame, ACatchUpStopsOnceItsStepsTakeHalfTheInterval) {
    const auto slow = std::make_shared<SlowFixedStep>(engine->Clock());
    // The fixed update reaches the object through the object manager's entities, so it must be
    // added there to be stepped.
    ASSERT_TRUE(CObjMgr::GetInstance().AddToEntities(slow));
    CTimeMgr::GetInstance().AdvanceFixedUpdateTime(1'000'000);
    engine->Clock().AdvanceMs(65);
    Core().FixedUpdate();
    // A lag of 65 ms makes three steps due. After the first, 11 ms have gone, which is over the
    // limit of 10, so the other two do not run in this call and the log gives both the planned and
    // the actual count.
    EXPECT_EQ(slow->steps, 1);
    EXPECT_EQ(Lines({L"IsTimeToFixedUpdate", L"consecutive"}),
              (std::vector<std::wstring>{L"IsTimeToFixedUpdate count: 3. catchup-delay: 65ms",
                                         L"consecutive fixed updates, stopped at: 1",
                                         L"IsTimeToFixedUpdate count: 1 (actual)"}));
}

TEST_F(EngineFrame, OneFixedStepPerFrameKeepsTheFixedClock) {
    CoreHelper::CoreVars().fixedUpdateMethod = 1;
    CTimeMgr& time = CTimeMgr::GetInstance();
    const auto before = time.GetFixedUpdateTime();
    // By the catch-up method 500 ms would be 25 steps. With method 1 the lag plays no part: the
    // fixed clock stays where it was and no count is logged.
    engine->Clock().AdvanceMs(500);
    Core().FixedUpdate();
    EXPECT_EQ(time.GetFixedUpdateTime(), before);
    EXPECT_THAT(Lines({L"IsTimeToFixedUpdate"}), IsEmpty());
}

TEST_F(EngineFrame, TheWindowTitleShowsTheRatesAndMemoryAsAsked) {
    // The part in brackets at the end appears only if at least one display is on, and the two
    // share one pair of brackets. With neither on, the title still ends in a space.
    struct Case {
        const char* name;
        bool fps;
        bool ram;
        const char* title;
    } const cases[] = {
        {"Neither", false, false, "Lantern - Tandrel (Cindral Engine) "},
        {"RatesOnly", true, false, "Lantern - Tandrel (Cindral Engine) (fps render: 0 update: 0)"},
        {"MemoryOnly", false, true, "Lantern - Tandrel (Cindral Engine) (RAM: 0mb)"},
        {"Both", true, true, "Lantern - Tandrel (Cindral Engine) (fps render: 0 update: 0 RAM: 0mb)"},
    };
    CoreVars& vars = CoreHelper::CoreVars();
    vars.novelTitle = L"Lantern";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        vars.displayFPS = c.fps;
        vars.displayRAM = c.ram;
        Frame(16);
        ASSERT_FALSE(engine->Host().titles.empty());
        EXPECT_EQ(engine->Host().titles.back(), c.title);
    }
}

TEST_F(EngineFrame, TheEditorSetsNoTitle) {
    // The mode is changed after the start, so this test covers only what the tick does in the
    // editor, not how an editor run starts.
    CoreHelper::CoreVars().runMode = RunMode::editor;
    const std::size_t titles = engine->Host().titles.size();
    Frame(16);
    EXPECT_EQ(engine->Host().titles.size(), titles);
}

TEST_F(EngineFrame, AtABreakpointQueuedWorkIsDroppedAndNoLineIsRead) {
    // At a breakpoint the tick empties the queue without running it but leaves memory accounting
    // in place for a later drain. Dropping that entry as well would lose its share of the
    // loaded-bytes total.
    CoreHelper::CoreVars().engineState = EngineState::breakpoint;
    int ran = 0;
    EventFunction line{EventKind::command_line, L"line", [&] { ++ran; }};
    EventFunction memory{EventKind::memory_accounting, L"", [&] { ++ran; }};
    Core().PushEventFunction(line, 0);
    Core().PushEventFunction(memory, 2);
    Frame(16);
    EXPECT_EQ(ran, 0);
    ASSERT_EQ(Core()._eventFunctionQueue.size(), 1u);
    EXPECT_EQ(Core()._eventFunctionQueue.front().ef.kind, EventKind::memory_accounting);
    EXPECT_EQ(CoreHelper::MainParserLineNo(), 0);
}

TEST_F(EngineFrame, RenderDrawsTheSceneAtTheGameSizeIntoTheWindowAndPresents) {
    auto* gl = test::GlContext::Shared();
    if (!gl) GTEST_SKIP() << test::GlContext::WhyUnavailable();
    gl->UseWindowTarget(4, 3);
    CoreHelper::CoreVars().viewportSize = {4, 3};
    CoreHelper::SysVars().clear.setCurVal(CoreMath::Colour{255, 0, 51, 255});
    // Forced, so the frame is drawn whether or not one is due by the clock.
    Core().Render(true);
    EXPECT_EQ(engine->Host().presented, 1);
    ExpectWindowFilledWith(*gl, 4, 3, {255, 0, 51, 255});
}

TEST_F(EngineFrame, ASaveScreenshotRenderIsNotPresented) {
    auto* gl = test::GlContext::Shared();
    if (!gl) GTEST_SKIP() << test::GlContext::WhyUnavailable();
    gl->UseWindowTarget(2, 2);
    // In this state the scene is drawn to be read back for the save, so the host must not be asked
    // to show it.
    CoreHelper::CoreVars().engineState = EngineState::save_screenshot;
    Core().Render(true);
    EXPECT_EQ(engine->Host().presented, 0);
    CoreHelper::CoreVars().engineState = EngineState::normal;
    // The screenshot render counts for the pacing although it was not presented: an unforced call
    // straight after it is not yet due, and 10 ms later it is.
    Core().Render(false);
    EXPECT_EQ(engine->Host().presented, 0) << "not yet due";
    engine->Clock().AdvanceMs(10);
    Core().Render(false);
    EXPECT_EQ(engine->Host().presented, 1);
}

// A post shader that counts its steps.
class CountingPostShader : public NShader {
public:
    CountingPostShader() : NShader(L"counting") {}
    bool Update(float) override {
        ++steps;
        return false;
    }
    int steps = 0;
};

TEST_F(EngineFrame, PostShadersAdvanceOnEveryRenderCallButNotAtABreakpoint) {
    auto* gl = test::GlContext::Shared();
    if (!gl) GTEST_SKIP() << test::GlContext::WhyUnavailable();
    gl->UseWindowTarget(2, 2);
    Core().Render(true);  // makes the render targets, which drops any post shader
    const auto shader = std::make_shared<CountingPostShader>();
    ASSERT_TRUE(CRenderMgr::GetInstance().AddPostShader(shader));
    // No frame is due so soon after the forced render, hence the presented count stays at 1, yet
    // the shader is stepped.
    Core().Render(false);
    EXPECT_EQ(shader->steps, 1) << "a call with no frame due";
    EXPECT_EQ(engine->Host().presented, 1);
    CoreHelper::CoreVars().engineState = EngineState::breakpoint;
    // The reverse case: the forced render presents a second frame while the breakpoint holds the
    // shader still.
    Core().Render(true);
    EXPECT_EQ(shader->steps, 1);
    EXPECT_EQ(engine->Host().presented, 2);
}

// Plants an error for the engine's next GL check to find, with no faulty GL call needed.
void LeaveAGlError() { platform::gl::InjectGlError(platform::gl::GlError::invalidEnum); }

// The frame a save reads back is not checked: the render the save runs after reading
// reports what was left. (Without the render manager the frame is only cleared, so an
// error left before it reaches the core's own checks.)
TEST_F(EngineFrame, ASaveScreenshotRenderLeavesTheGlCheckToTheNextRender) {
    auto* gl = test::GlContext::Shared();
    if (!gl) GTEST_SKIP() << test::GlContext::WhyUnavailable();
    gl->UseWindowTarget(2, 2);
    CRenderMgr::Destroy();
    LeaveAGlError();
    CoreHelper::CoreVars().engineState = EngineState::save_screenshot;
    Core().Render(true);
    // The error is still pending here, not lost: the normal render that follows must report it.
    EXPECT_THAT(engine->FailedChecks(), IsEmpty());
    CoreHelper::CoreVars().engineState = EngineState::normal;
    Core().Render(true);
    EXPECT_THAT(engine->FailedChecks(), Contains(HasSubstr("gl error: GL_INVALID_ENUM")));
}

// A host whose presentation leaves a GL error behind, as a driver's swap may.
class ErringHost : public test::RecordingHost {
public:
    using RecordingHost::RecordingHost;
    // The error is left after the frame has been recorded as presented, so only a check that comes
    // later in the same render can catch it.
    void PresentFrame() override {
        RecordingHost::PresentFrame();
        LeaveAGlError();
    }
};

TEST_F(EngineFrame, AGlErrorOfThePresentationIsReportedByTheSameRender) {
    auto* gl = test::GlContext::Shared();
    if (!gl) GTEST_SKIP() << test::GlContext::WhyUnavailable();
    gl->UseWindowTarget(2, 2);
    // The core and its managers exist once per process, so the fixture's engine has to go before
    // another one starts.
    engine.reset();
    // Declared before the engine that uses it, so that it is destroyed after it.
    ErringHost host(RunMode::application);
    test::EngineRun erring(project, host);
    ASSERT_TRUE(erring.Init());
    // With nothing reported up to here, the failed check found below must come from the render.
    ASSERT_THAT(erring.FailedChecks(), IsEmpty());
    erring.Core().Render(true);
    EXPECT_EQ(host.presented, 1);
    EXPECT_THAT(erring.FailedChecks(), Contains(HasSubstr("gl error: GL_INVALID_ENUM")));
}

// Without managers (run mode 3) the frame asks for none of them: the update step is the
// idle one (queued work dropped), at a breakpoint too, and the render step clears the window
// to its clear colour and presents it at every call, there being no clock to pace it.
class EngineFrameWithoutManagers : public testing::Test {
protected:
    // No game is written to the project: in this mode the start has to succeed without a script.
    EngineFrameWithoutManagers() { EXPECT_TRUE(engine.Init()); }

    test::TempProject project;
    test::EngineRun engine{project, RunMode::no_managers};
};

TEST_F(EngineFrameWithoutManagers, TickRunsTheIdleStep) {
    struct Case {
        const char* name;
        EngineState state;
        bool force;
    } const cases[] = {
        {"Paced", EngineState::normal, false},
        {"Forced", EngineState::normal, true},
        {"AtABreakpoint", EngineState::breakpoint, false},
    };
    CoreMgr& core = engine.Core();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The body fails the test if it runs, so an empty queue after the tick means that the
        // entry was dropped.
        EventFunction queued{EventKind::command_line, L"line", [] { ADD_FAILURE() << "ran"; }};
        core.PushEventFunction(queued, 0);
        CoreHelper::CoreVars().engineState = c.state;
        engine.Clock().AdvanceMs(16);
        core.Tick(c.force);
        EXPECT_TRUE(core._eventFunctionQueue.empty());
    }
    EXPECT_FALSE(core.IsClosed());
    EXPECT_THAT(engine.FailedChecks(), IsEmpty());
}

TEST_F(EngineFrameWithoutManagers, RenderClearsTheWindowAtEveryCall) {
    auto* gl = test::GlContext::Shared();
    if (!gl) GTEST_SKIP() << test::GlContext::WhyUnavailable();
    gl->UseWindowTarget(2, 2);
    // Without managers the window's own clear colour fills the frame, not the scene's clear colour
    // that the full render uses.
    CoreHelper::SysVars().windowClearColour.setCurVal(CoreMath::Colour{0, 102, 255, 255});
    engine.Core().Render(false);
    // The clock has not moved between the two unforced calls, and still both must present.
    engine.Core().Render(false);
    EXPECT_EQ(engine.Host().presented, 2);
    ExpectWindowFilledWith(*gl, 2, 2, {0, 102, 255, 255});
    EXPECT_THAT(engine.FailedChecks(), IsEmpty());
}

}  // namespace
}  // namespace tdl
