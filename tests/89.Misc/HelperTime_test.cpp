/*
 * Checks time formatting and the elapsed-time message, along with the log text each leaves.
 * Formatting has two routes: the zone database, and the C library's local time when the zone is
 * not found, which the fallback fixture steers through the TZ variable. Apart from one test that
 * reads the real clock, the moments are fixed or moved by a test clock, so exact text can be
 * compared.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <regex>
#include <string>

#include "89.Misc/HelperTime.h"
#include "HelperLogFixture.h"
#include "support/TestClock.h"

namespace tdl::NHelper {
namespace {

// 2024-03-05 06:07:08 UTC.
constexpr std::int64_t kMoment = 1709618828;

using HelperTime = test::HelperLogTest;

TEST_F(HelperTime, FormatsInTheGivenZone) {
    struct Case {
        const char* name;
        std::wstring format;
        const char* zone;
        std::wstring expected;
    };
    // Los Angeles is eight hours behind in early March, so 06:07 becomes 22:07 of the day before
    // and the date must change too. Text without a percent sign passes through, wide characters
    // included.
    const Case cases[] = {
        {"ScreenshotName", L"%y%m%d_%H%M%S", "UTC", L"240305_060708"},
        {"TokyoIsNineHoursAhead", L"%y%m%d_%H%M%S", "Asia/Tokyo", L"240305_150708"},
        {"DateLineBehind", L"%Y-%m-%d %H:%M:%S", "America/Los_Angeles", L"2024-03-04 22:07:08"},
        {"ZoneNameAndOffset", L"%Z %z", "Asia/Tokyo", L"JST +0900"},
        {"NoPercentIsItself", L"saved \u3042", "UTC", L"saved \u3042"},
        {"Empty", L"", "UTC", L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(formatTimeInZone(c.format, kMoment, c.zone), c.expected);
    }
    EXPECT_EQ(Logged(), L"");
}

// The C library reads TZ; the zone database is bypassed by asking for a zone it lacks.
class HelperTimeFallback : public HelperTime {
protected:
    void SetUp() override {
        HelperTime::SetUp();
        const char* tz = std::getenv("TZ");
        // The value is copied because setenv may invalidate the pointer from getenv. The optional
        // keeps an unset variable apart from one set to empty text.
        _previousTz = tz ? std::optional<std::string>(tz) : std::nullopt;
        setenv("TZ", "Asia/Tokyo", 1);
        // The C library must read TZ again, or it could go on using the earlier zone.
        tzset();
    }
    // TZ belongs to the whole process, so it is put back, or removed if it was not set, before
    // later tests run.
    void TearDown() override {
        if (_previousTz) {
            setenv("TZ", _previousTz->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
        HelperTime::TearDown();
    }

private:
    std::optional<std::string> _previousTz;
};

TEST_F(HelperTimeFallback, MissingZoneLogsAndUsesTheCLibrarysLocalTime) {
    // The hour is 6 + 9 = 15, Tokyo time taken from TZ, because the requested zone does not exist.
    EXPECT_EQ(formatTimeInZone(L"%y%m%d_%H%M%S", kMoment, "Nowhere/Missing"), L"240305_150708");
    EXPECT_EQ(Logged(),
              L"error getting time for format: %y%m%d_%H%M%S. error: Nowhere/Missing not found in "
              L"timezone database\n");
}

TEST_F(HelperTimeFallback, TextLongerThanTheBufferIsEmpty) {
    const std::wstring longFormat(100, L'x');
    EXPECT_EQ(formatTimeInZone(longFormat, kMoment, "Nowhere/Missing"), L"");
    // A text of 79 characters still fits, which puts the limit between 79 and 100.
    EXPECT_EQ(formatTimeInZone(std::wstring(79, L'x'), kMoment, "Nowhere/Missing"), std::wstring(79, L'x'));
}

TEST_F(HelperTime, CurrentTimeHasTheScreenshotShape) {
    const std::wstring text = getCurrentTimeString(L"%y%m%d_%H%M%S");
    // The real clock allows only a check of the shape. Seconds may start with 6, which leaves room
    // for a leap second.
    EXPECT_TRUE(std::regex_match(text, std::wregex(L"[0-9]{6}_([01][0-9]|2[0-3])[0-5][0-9][0-6][0-9]"))) << text;
    EXPECT_EQ(Logged(), L"");
}

TEST_F(HelperTime, CalcTimePassedLogsTruncatedMilliseconds) {
    struct Case {
        const char* name;
        double elapsedMs;
        std::wstring label;
        std::wstring expected;
    };
    // The fraction is cut, not rounded: 1.5 gives 1 and 0.9 gives 0. A label of {} must be printed
    // as it is.
    const Case cases[] = {
        {"Truncated", 1.5, L"load", L"CalcTimePassed: 1 ms (load)\n"},
        {"Whole", 250, L"save \u3042", L"CalcTimePassed: 250 ms (save \u3042)\n"},
        {"UnderOne", 0.9, L"{}", L"CalcTimePassed: 0 ms ({})\n"},
    };
    test::TestClock clock;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The start has to be read before the clock is advanced, as the message reports the
        // difference.
        const std::int64_t start = clock.NowNs();
        clock.AdvanceMs(c.elapsedMs);
        CalcTimePassed(start, c.label);
        EXPECT_EQ(Logged(), c.expected);
    }
}

// No log manager is created here, so the message goes to the debug channel, not to the error
// channel that failures use.
TEST(HelperTimeWithoutLog, CalcTimePassedPrintsToTheDebugStream) {
    test::LogCapture capture;
    test::TestClock clock;
    const std::int64_t start = clock.NowNs();
    clock.AdvanceMs(12);
    CalcTimePassed(start, L"quiet");
    EXPECT_EQ(capture.DebugChannel(), "CalcTimePassed: 12 ms (quiet)\n");
}

}  // namespace
}  // namespace tdl::NHelper
