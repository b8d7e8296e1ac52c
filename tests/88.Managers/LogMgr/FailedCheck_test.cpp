/*
 * Pins the text of a failed check report and where it is sent. ReportFailedCheck picks the output
 * by which managers exist: the debugger with neither, an error box with the core alone, the log
 * with the log manager alone, and the log plus a check box with both. LogCapture records the
 * debugger text and the boxes. A test that creates a manager destroys it before it ends, since a
 * leftover one would reroute the next test's reports.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "00.Core/CoreMgr.h"
#include "00.Core/HostApp.h"
#include "88.Managers/LogMgr/LogMgr.h"
#include "90.Utility/Check/FailedCheck.h"
#include "support/LogCapture.h"

namespace tdl {
namespace {

using platform::MessageBoxKind;

TEST(FailedCheck, ReportTextHasItsExactFieldsAndOneFinalNewline) {
    EXPECT_EQ(FormatFailedCheck("a == b", "Tandrel/Code/x.cpp", 42, "Update", ""),
              "FAILED CHECK: a == b \n\nFILE: Tandrel/Code/x.cpp \nLINE: 42 \nFUNCTION:Update\n");
    // A non-empty info adds the INFO line, which the empty one above leaves out entirely.
    EXPECT_EQ(FormatFailedCheck("false", "Tandrel/Code/x.cpp", 7, "Init", "value: 3"),
              "FAILED CHECK: false \n\nFILE: Tandrel/Code/x.cpp \nLINE: 7 \nFUNCTION:Init\nINFO: value: 3\n");
}

TEST(FailedCheck, PathsWithoutTheProductNameAreShownWhole) {
    EXPECT_EQ(CutSourcePath("x.cpp"), "x.cpp");
    EXPECT_EQ(CutSourcePath(""), "");
}

// The cut position is found once per process, so this runs in a fresh process of its own.
TEST(FailedCheckDeathTest, CutPositionIsFoundOnceAndReused) {
    // The threadsafe style runs the test binary again for the child, which so starts with no cut
    // position, even if an earlier test here has already found one.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The order matters. The first path has no name and sets nothing; the second sets the cut at
    // 7, the length of "/build/"; the third is cut at 7 although it lacks the name; "/a" is
    // shorter than 7 and stays whole.
    EXPECT_EXIT(
        {
            const bool ok = CutSourcePath("/no/name/here.cpp") == "/no/name/here.cpp" &&
                            CutSourcePath("/build/Tandrel-src/Code/a.cpp") == "Tandrel-src/Code/a.cpp" &&
                            CutSourcePath("/build/other/Code/b.cpp") == "other/Code/b.cpp" &&
                            CutSourcePath("/a") == "/a";
            std::exit(ok ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST(FailedCheck, MacroReportsConditionFileLineAndFunction) {
    test::LogCapture capture;
    // The check must stay on the very next line, or the expected LINE value is wrong.
    const int line = __LINE__ + 1;
    TDL_CHECK(1 + 1 == 3);
    // The cut path begins at the product name, so the sources must be built under a folder of that
    // name. TestBody is the method that gtest makes of a TEST body.
    const std::wstring expected =
        L"FAILED CHECK: 1 + 1 == 3 \n\nFILE: Tandrel/tests/88.Managers/LogMgr/FailedCheck_test.cpp \nLINE: " +
        std::to_wstring(line) + L" \nFUNCTION:TestBody\n";
    EXPECT_EQ(capture.DebuggerText(), expected);
}

TEST(FailedCheck, InfoMayBeWideOrNarrowAndAPassingCheckReportsNothing) {
    test::LogCapture capture;
    TDL_CHECK_INFO(true, "never");
    EXPECT_EQ(capture.DebuggerText(), L"");
    TDL_CHECK_INFO(false, std::wstring(L"w\u00E4"));
    EXPECT_NE(capture.DebuggerText().find(L"\nINFO: w\u00E4\n"), std::wstring::npos);
}

// A site takes its failure path on the check's own answer; the information is built only
// for a report.
TEST(FailedCheck, ChecksAnswerTheirConditionAndBuildTheInfoOnlyForAReport) {
    test::LogCapture capture;
    int built = 0;
    const auto info = [&built] {
        ++built;
        return std::string("why");
    };
    EXPECT_TRUE(TDL_CHECK(2 > 1));
    EXPECT_TRUE(TDL_CHECK_INFO(2 > 1, info()));
    EXPECT_TRUE(TDL_CHECK_AS(2 > 1, "given words"));
    // The macro leaves its info argument unevaluated on a pass; a plain function call would have
    // run info() already.
    EXPECT_EQ(built, 0);
    EXPECT_EQ(capture.DebuggerText(), L"");

    EXPECT_FALSE(TDL_CHECK(1 > 2));
    EXPECT_FALSE(TDL_CHECK_INFO(1 > 2, info()));
    EXPECT_FALSE(TDL_CHECK_AS(1 > 2, "given words"));
    EXPECT_EQ(built, 1);
    const std::vector<std::wstring> reports = capture.DebuggerEntries();
    // ASSERT stops the test here, as the lines below index three entries.
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_EQ(reports[0].rfind(L"FAILED CHECK: 1 > 2 \n", 0), 0u);
    EXPECT_EQ(reports[1].rfind(L"FAILED CHECK: 1 > 2 \n", 0), 0u);
    EXPECT_NE(reports[1].find(L"\nINFO: why\n"), std::wstring::npos);
    EXPECT_EQ(reports[2].rfind(L"FAILED CHECK: given words \n", 0), 0u);
}

TEST(FailedCheck, WithCoreButNoLogGoesToTheErrorBoxOnly) {
    test::LogCapture capture;
    HostApp app(RunMode::application);
    CoreMgr::Create(&app);
    ReportFailedCheck("x", "f.cpp", 1, "Fn", std::string());
    // Destroyed before the ASSERT below, which returns early on failure and would leave the core
    // behind with a pointer to a dead app.
    CoreMgr::Destroy();
    const auto boxes = capture.MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].first, MessageBoxKind::Error);
    EXPECT_EQ(boxes[0].second, "FAILED CHECK: x \n\nFILE: f.cpp \nLINE: 1 \nFUNCTION:Fn\n");
    EXPECT_EQ(capture.DebuggerText(), L"");
}

TEST(FailedCheck, WithLogButNoCoreIsOnlyLoggedAndKeepsTheEntriesBeforeIt) {
    test::LogCapture capture;
    CLogMgr::Create();
    CLogMgr::GetInstance().SetActive(true);
    for (int i = 0; i < 20; ++i) CLogMgr::GetInstance().Log(L"before " + std::to_wstring(i), LOG_INFO, false);
    ReportFailedCheck("x", "f.cpp", 1, "Fn", std::string());
    // The report waited for its own entry, so everything queued before it is written.
    const std::wstring text = CLogMgr::GetInstance().GetLogText(false);
    CLogMgr::Destroy();
    EXPECT_NE(text.find(L"before 0\n"), std::wstring::npos);
    EXPECT_NE(text.find(L"before 19\nFAILED CHECK: x \n\nFILE: f.cpp \nLINE: 1 \nFUNCTION:Fn\n"), std::wstring::npos);
    EXPECT_TRUE(capture.MessageBoxes().empty());
}

TEST(FailedCheck, WithLogAndCoreShowsTheCheckBoxAndLogs) {
    test::LogCapture capture;
    HostApp app(RunMode::application);
    CoreMgr::Create(&app);
    CLogMgr::Create();
    CLogMgr::GetInstance().SetActive(true);
    ReportFailedCheck("x", "f.cpp", 1, "Fn", std::string("why"));
    const std::wstring text = CLogMgr::GetInstance().GetLogText(false);
    CLogMgr::Destroy();
    CoreMgr::Destroy();
    const auto boxes = capture.MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].first, MessageBoxKind::FailedCheck);
    EXPECT_EQ(boxes[0].second, "FAILED CHECK: x \n\nFILE: f.cpp \nLINE: 1 \nFUNCTION:Fn\nINFO: why\n");
    EXPECT_EQ(text, L"FAILED CHECK: x \n\nFILE: f.cpp \nLINE: 1 \nFUNCTION:Fn\nINFO: why\n");
}

}  // namespace
}  // namespace tdl
