#include <gtest/gtest.h>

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
    EXPECT_EQ(FormatFailedCheck("false", "Tandrel/Code/x.cpp", 7, "Init", "value: 3"),
              "FAILED CHECK: false \n\nFILE: Tandrel/Code/x.cpp \nLINE: 7 \nFUNCTION:Init\nINFO: value: 3\n");
}

TEST(FailedCheck, PathsWithoutTheProductNameAreShownWhole) {
    EXPECT_EQ(CutSourcePath("x.cpp"), "x.cpp");
    EXPECT_EQ(CutSourcePath(""), "");
}

// The cut position is found once per process, so this runs in a fresh process of its own.
TEST(FailedCheckDeathTest, CutPositionIsFoundOnceAndReused) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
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
    const int line = __LINE__ + 1;
    TDL_CHECK(1 + 1 == 3);
    const std::wstring expected = L"FAILED CHECK: 1 + 1 == 3 \n\nFILE: Tandrel/tests/88.Managers/LogMgr/FailedCheck_test.cpp \nLINE: " +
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

TEST(FailedCheck, WithCoreButNoLogGoesToTheErrorBoxOnly) {
    test::LogCapture capture;
    HostApp app(RunMode::application);
    CoreMgr::Create(&app);
    ReportFailedCheck("x", "f.cpp", 1, "Fn", std::string());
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
