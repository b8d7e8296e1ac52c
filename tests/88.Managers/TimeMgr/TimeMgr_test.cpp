/*
 * Checks when updates, fixed updates and renders fall due, how measured deltas are bounded or
 * capped, how the fixed-update mark moves, and when per-second counts are published. Time comes
 * from a test clock that the tests advance by chosen amounts, so boundaries can be hit exactly.
 * The usual order is to set the engine's rates, reset the frame timers, advance the clock and then
 * ask or add a frame. The manager and the core variables are global, so the fixture renews both
 * around every test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "00.Core/CoreHelper.h"
#include "88.Managers/TimeMgr/TimeMgr.h"
#include "support/LogCapture.h"
#include "support/TestClock.h"

namespace tdl {
namespace {

constexpr std::int64_t kMs = 1'000'000;

class TimeMgrTest : public testing::Test {
protected:
    void SetUp() override {
        CoreHelper::CoreVars(true);
        CTimeMgr::Create();
    }
    void TearDown() override {
        CTimeMgr::Destroy();
        CoreHelper::CoreVars(true);
    }
    static CTimeMgr& mgr() { return CTimeMgr::GetInstance(); }
    // The rates the engine's start-up sets.
    static void EngineRates() {
        // These give intervals of 1000 / 120 = 8.333… ms, 2 ms and 20 ms. SetFixedUpdateFPS
        // compares its interval with the update interval, so the update rate goes first.
        mgr().SetRenderFPS(120);
        mgr().SetUpdateFPS(500);
        mgr().SetFixedUpdateFPS(50);
    }

    // Whole nanoseconds nearest to `ms`, so that table values are exact.
    void Advance(double ms) { testClock.AdvanceNs(std::llround(ms * 1'000'000.0)); }

    // As a fixture member the clock exists before SetUp creates the manager and is still there
    // when TearDown destroys it.
    test::TestClock testClock;
    test::LogCapture capture;
};

TEST_F(TimeMgrTest, EngineRatesGiveTheirIntervals) {
    EngineRates();
    EXPECT_DOUBLE_EQ(mgr().GetFixedUpdateLapseMs(), 20.0);
    EXPECT_EQ(mgr().GetFixedUpdateFPS(), 50);
    // No check failed, so all three rates were accepted.
    EXPECT_EQ(capture.DebuggerText(), L"");
}

TEST_F(TimeMgrTest, RejectedRatesAndBoundsReportAndKeepTheirValue) {
    EngineRates();
    mgr().SetFixedUpdateFPS(500);  // 2 ms is not longer than the 2 ms update interval
    EXPECT_DOUBLE_EQ(mgr().GetFixedUpdateLapseMs(), 20.0);
    const std::wstring fixedReport = capture.DebuggerText();
    // The report quotes the file, line and function of the failed check, so shifting that check
    // within TimeMgr.cpp breaks this expectation.
    EXPECT_NE(fixedReport.find(L"FAILED CHECK: result > _update_lapse_ai_ms \n\nFILE: "
                               L"Tandrel/Code/88.Managers/TimeMgr/TimeMgr.cpp \nLINE: 56 \n"
                               L"FUNCTION:SetFixedUpdateFPS\n"),
              std::wstring::npos)
        << fixedReport;

    mgr().SetMaxUpdateDeltaMs(20);  // not longer than the fixed interval
    EXPECT_NE(capture.DebuggerText().find(L"FAILED CHECK: max_ms > _fixed_update_lapse_ai_ms \n\nFILE: "
                                          L"Tandrel/Code/88.Managers/TimeMgr/TimeMgr.cpp \nLINE: 33 \n"
                                          L"FUNCTION:SetMaxUpdateDeltaMs\n"),
              std::wstring::npos)
        << capture.DebuggerText();
    Advance(1400);
    mgr().AddUpdateFrame();
    EXPECT_DOUBLE_EQ(mgr().GetDeltaUpdateMs(), 1400.0);  // bound still 1500

    // 21 is just longer than the 20 ms fixed interval and is accepted, so the 30 ms frame below is
    // cut to 21.
    mgr().SetMaxUpdateDeltaMs(21);
    Advance(30);
    mgr().AddUpdateFrame();
    EXPECT_DOUBLE_EQ(mgr().GetDeltaUpdateMs(), 21.0);

    mgr().SetRenderFPS(0);  // no interval for a rate of zero: reported, previous kept
    EXPECT_NE(capture.DebuggerText().find(L"FAILED CHECK: fps > 0"), std::wstring::npos);
    mgr().ResetFrameTimers();
    // Just short of the 8.333… ms interval. A render would be due here if the rate of zero had
    // replaced it.
    Advance(8.333);
    EXPECT_FALSE(mgr().IsRenderDue());
}

TEST_F(TimeMgrTest, DueTestsAtTheirBoundaries) {
    struct Case {
        const char* name;
        double advanceMs;
        // A member function pointer held in std::function is called with the manager as its
        // argument, so one table can cover four different queries.
        std::function<bool(const CTimeMgr&)> test;
        bool expected;
    } const cases[] = {
        {"UpdateJustBefore", 1.999, &CTimeMgr::IsUpdateDue, false},
        {"UpdateExactlyOneInterval", 2.0, &CTimeMgr::IsUpdateDue, true},
        {"FixedExactlyOneInterval", 20.0, &CTimeMgr::IsFixedUpdateDue, true},
        {"FixedJustBefore", 19.999, &CTimeMgr::IsFixedUpdateDue, false},
        {"RenderBeforeTheThirdOfAMs", 8.333, &CTimeMgr::IsRenderDue, false},
        {"RenderAfterIt", 8.334, &CTimeMgr::IsRenderDue, true},
        {"BudgetNotYetExceeded", 8.333, &CTimeMgr::IsFrameBudgetExceeded, false},
        {"BudgetExceeded", 8.334, &CTimeMgr::IsFrameBudgetExceeded, true},
        // Sub-microsecond time does not count.
        {"BudgetIgnoresSubMicroseconds", 8.333999, &CTimeMgr::IsFrameBudgetExceeded, false},
    };
    EngineRates();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both calls are needed: the frame budget counts from the last update frame, while the due
        // tests count from the marks that the reset sets. The reset does not move the frame start.
        mgr().AddUpdateFrame();  // the frame starts now
        mgr().ResetFrameTimers();
        Advance(c.advanceMs);
        EXPECT_EQ(c.test(mgr()), c.expected);
    }
}

TEST_F(TimeMgrTest, BeforeAnyRateEverythingIsDueAndUnlimitedUpdatesAlwaysAre) {
    EXPECT_TRUE(mgr().IsUpdateDue());
    EXPECT_TRUE(mgr().IsFixedUpdateDue());
    EXPECT_TRUE(mgr().IsRenderDue());
    EXPECT_EQ(mgr().GetFixedUpdateFPS(), 0);
    EngineRates();
    // The intervals start now, so the update has to wait 2 ms. Making updates unlimited then makes
    // it due with no time passed.
    mgr().ResetFrameTimers();
    EXPECT_FALSE(mgr().IsUpdateDue());
    mgr().SetUpdateUnlimited();
    EXPECT_TRUE(mgr().IsUpdateDue());
}

TEST_F(TimeMgrTest, UpdateDeltaIsBoundedAndOptionallyCapped) {
    // Time counts in whole microseconds, so 16.6667 becomes 16.666. 5000 is held to the 1500
    // bound. With the cap on, 50 drops to the fixed interval of 20, while exactly 20 passes
    // without a warning.
    struct Case {
        const char* name;
        bool cap;
        double advanceMs;
        double delta;
        const char* warning;
    } const cases[] = {
        {"Measured", false, 16.6667, 16.666, ""},
        {"AboveTheBound", false, 5000, 1500,
         "CTimeMgr::AddUpdateFrame delta_ms_actual (5000) >= _delta_update_ms_max\n"},
        {"CappedToTheFixedInterval", true, 50, 20,
         "CTimeMgr::AddUpdateFrame _delta_update_ms (50) >= _fixed_update_lapse_ai_ms. capping.\n"},
        {"NotCappedWithinTheFixedInterval", true, 20, 20, ""},
    };
    EngineRates();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A capture for this row alone, so warnings from earlier rows cannot match.
        test::LogCapture local;
        CoreHelper::CoreVars().capUpdateDtToFixedUpdateDt = c.cap;
        mgr().ResetFrameTimers();
        Advance(c.advanceMs);
        mgr().AddUpdateFrame();
        EXPECT_DOUBLE_EQ(mgr().GetDeltaUpdateMs(), c.delta);
        EXPECT_EQ(local.WarningChannel(), c.warning);
        EXPECT_FALSE(mgr().IsFrameBudgetExceeded());  // the frame starts at the update
    }
}

TEST_F(TimeMgrTest, FixedUpdateFrameKeepsItsPhase) {
    struct Case {
        const char* name;
        int method;
        double advanceMs;
        // How far behind now the fixed mark must lie after the call. Method 0 keeps whole
        // milliseconds of lateness: 27.9 is 7.9 over the interval, so the mark is set 7 ms back
        // and the next fixed update falls due 13 ms later. Method 1 puts the mark at now and
        // reports the measured time instead.
        std::int64_t markBeforeNowNs;
        double fixedDelta;  // GetFixedUpdateDeltaMs
        bool result;
    } const cases[] = {
        {"LateByMoreThanAMs", 0, 27.9, 7 * kMs, 20, true},      {"Early", 0, 15, 0, 20, true},
        {"MeasuredMethodDoesNotShift", 1, 27.9, 0, 27.9, true}, {"AboveTheBound", 0, 2000, 0, 20, false},
        {"AboveTheBoundMeasured", 1, 2000, 0, 1500, false},
    };
    EngineRates();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CoreHelper::CoreVars().fixedUpdateMethod = static_cast<std::uint8_t>(c.method);
        mgr().ResetFrameTimers();
        Advance(c.advanceMs);
        EXPECT_EQ(mgr().AddFixedUpdateFrame(), c.result);
        EXPECT_EQ(mgr().GetFixedUpdateTime(), testClock.NowNs() - c.markBeforeNowNs);
        EXPECT_DOUBLE_EQ(mgr().GetFixedUpdateDeltaMs(), c.fixedDelta);
    }
    EXPECT_NE(
        capture.WarningChannel().find("CTimeMgr::AddFixedUpdateFrame delta_ms_actual (2000) >= _delta_update_ms_max\n"),
        std::string::npos);
}

TEST_F(TimeMgrTest, AdvanceFixedUpdateTimeNeverPassesNow) {
    struct Case {
        const char* name;
        double elapsedMs;
        int advanceMs;
        // With 35.6 ms elapsed, a request for 40 is cut to the 35 whole milliseconds, which leaves
        // the mark 0.6 ms behind now. A request for 20 is met in full.
        std::int64_t movedNs;
    } const cases[] = {
        {"CutToWholeElapsedMs", 35.6, 40, 35 * kMs},
        {"AsAsked", 35.6, 20, 20 * kMs},
    };
    EngineRates();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        mgr().ResetFrameTimers();
        const std::int64_t mark = mgr().GetFixedUpdateTime();
        Advance(c.elapsedMs);
        mgr().AdvanceFixedUpdateTime(c.advanceMs);
        EXPECT_EQ(mgr().GetFixedUpdateTime() - mark, c.movedNs);
        // The mark is now 0.6 or 15.6 ms behind the clock, both inside the 20 ms interval.
        EXPECT_TRUE(mgr().IsWithinFixedLapse(mgr().GetFixedUpdateTime()));
    }
}

TEST_F(TimeMgrTest, RenderDeltaAndPerSecondCounts) {
    EngineRates();
    mgr().UpdateFPSCounters();  // the first call publishes at once
    EXPECT_EQ(mgr().GetUpdatesPerSecond(), 0);
    for (int i = 0; i < 3; ++i) mgr().AddUpdateFrame();
    // The last 0.0009 ms is less than a microsecond and is dropped, so the render delta below is
    // exactly 10.
    Advance(10.0009);
    mgr().AddRenderFrame();
    EXPECT_DOUBLE_EQ(mgr().GetDeltaRenderMs(), 10.0);
    // No time has passed since the last render, so the delta is 0, yet the frame still counts
    // towards the two renders published later.
    mgr().AddRenderFrame();
    EXPECT_DOUBLE_EQ(mgr().GetDeltaRenderMs(), 0.0);

    Advance(989.9);  // still short of a second since the first publication
    mgr().UpdateFPSCounters();
    EXPECT_EQ(mgr().GetUpdatesPerSecond(), 0);
    // The reset must not restart the running second: 10.0009 + 989.9 + 0.1 just passes 1000 ms, so
    // the next call publishes.
    mgr().ResetFrameTimers();
    Advance(0.1);
    mgr().UpdateFPSCounters();
    EXPECT_EQ(mgr().GetUpdatesPerSecond(), 3);
    EXPECT_EQ(mgr().GetRendersPerSecond(), 2);
    // Reset leaves the published rates and the frame start alone.
    mgr().ResetFrameTimers();
    EXPECT_EQ(mgr().GetUpdatesPerSecond(), 3);
    // The frame began with the last update a full second ago, far beyond the 8.333 ms budget.
    EXPECT_TRUE(mgr().IsFrameBudgetExceeded());
    // A moment exactly 20 ms back is already outside the lapse.
    EXPECT_FALSE(mgr().IsWithinFixedLapse(testClock.NowNs() - 20 * kMs));
}

}  // namespace
}  // namespace tdl
