/*
 * Checks that LogClock times a block from its construction to its destruction and logs the whole
 * milliseconds once they reach the threshold. TestClock supplies the elapsed time, so no test
 * really waits. The timer logs as it is destroyed, so each one sits in an inner block that closes
 * before the log is read.
 */
#include <gtest/gtest.h>

#include "88.Managers/LogMgr/LogClock.h"
#include "88.Managers/LogMgr/LogMgr.h"
#include "support/LogCapture.h"
#include "support/TestClock.h"

namespace tdl {
namespace {

class LogClockTest : public testing::Test {
protected:
    void SetUp() override {
        CLogMgr::Create();
        CLogMgr::GetInstance().SetActive(true);
    }
    void TearDown() override { CLogMgr::Destroy(); }

    // Flush waits for the queued entries to be written, and reading with true empties the kept
    // text, so each case sees just its own lines.
    std::wstring Logged() {
        CLogMgr::GetInstance().Flush();
        return CLogMgr::GetInstance().GetLogText(true);
    }

    test::LogCapture capture;
    test::TestClock clock;
};

struct Case {
    const char* name;
    double elapsedMs;
    float thresholdMs;
    const wchar_t* expected;
};

// The time is truncated before it is compared: 2.9 becomes 2, which misses a threshold of 3 but
// meets one of 2, and 0.4 becomes 0, which meets 0.
const Case kCases[] = {
    {"ZeroThresholdLogsEvenUnderOneMs", 0.4, 0.f, L"LogClockPassed: 0ms (block)\n"},
    {"TruncatedBelowThresholdIsQuiet", 2.9, 3.f, L""},
    {"TruncatedToWholeMs", 2.9, 2.f, L"LogClockPassed: 2ms (block)\n"},
    {"ExactlyAtThresholdLogs", 3.0, 3.f, L"LogClockPassed: 3ms (block)\n"},
};

TEST_F(LogClockTest, LogsWholeMillisecondsAtOrAboveThreshold) {
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        {
            LogClock timer(std::string("block"), c.thresholdMs);
            clock.AdvanceMs(c.elapsedMs);
        }
        EXPECT_EQ(Logged(), c.expected);
    }
}

TEST_F(LogClockTest, NarrowLabelWinsOverWide) {
    { LogClock timer(std::string("narrow"), std::wstring(L"wide"), 0.f); }
    EXPECT_EQ(Logged(), L"LogClockPassed: 0ms (narrow)\n");
    { LogClock timer(std::wstring(L"wide \u00E4"), 0.f); }
    EXPECT_EQ(Logged(), L"LogClockPassed: 0ms (wide \u00E4)\n");
}

// A label made on demand costs nothing for a quick block; the end reading is handed over
// either way.
TEST_F(LogClockTest, MakesItsLabelOnlyWhenLoggingAndHandsOverTheEnd) {
    struct Context {
        const wchar_t* name;
        mutable int made = 0;
    };
    const auto make = [](const void* context) {
        const auto& of = *static_cast<const Context*>(context);
        ++of.made;
        return std::wstring(of.name);
    };
    // 0.9 truncates to 0 and stays under the threshold of 0.5, while 1.5 truncates to 1 and is
    // logged.
    for (const double elapsedMs : {0.9, 1.5}) {
        SCOPED_TRACE(elapsedMs);
        Context context{L"line"};
        std::int64_t endNs = 0;
        {
            LogClock timer(make, &context, 0.5f, &endNs);
            clock.AdvanceMs(elapsedMs);
        }
        const bool logged = elapsedMs >= 1.0;
        EXPECT_EQ(Logged(), logged ? L"LogClockPassed: 1ms (line)\n" : L"");
        EXPECT_EQ(context.made, logged ? 1 : 0);
        EXPECT_EQ(endNs, clock.NowNs());
    }
}

TEST(LogClockWithoutLog, PrintsNothingAnywhere) {
    test::LogCapture capture;
    { LogClock timer(std::string("quiet"), 0.f); }
    EXPECT_EQ(capture.DebuggerText(), L"");
    EXPECT_EQ(capture.DebugChannel(), "");
}

}  // namespace
}  // namespace tdl
