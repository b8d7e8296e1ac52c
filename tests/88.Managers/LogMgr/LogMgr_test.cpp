#include <gtest/gtest.h>

#include "00.Core/CoreHelper.h"
#include "00.Core/CoreMgr.h"
#include "00.Core/HostApp.h"
#include "00.Core/VNState/SysVars.h"
#include "00.Core/VNState/VNState.h"
#include "88.Managers/LogMgr/LogMgr.h"
#include "support/LogCapture.h"

namespace tdl {
namespace {

class LogMgrTest : public testing::Test {
protected:
    void SetUp() override {
        CoreHelper::CoreVars(true);
        CLogMgr::Create();
        log().SetActive(true);
    }
    void TearDown() override {
        CLogMgr::Destroy();
        CoreHelper::CoreVars(true);
    }
    static CLogMgr& log() { return CLogMgr::GetInstance(); }
    static std::wstring Written() {
        log().Flush();
        return log().GetLogText(true);
    }

    test::LogCapture capture;
};

TEST_F(LogMgrTest, EntryShapes) {
    struct Case {
        const char* name;
        const wchar_t* text;
        int kind;
        const wchar_t* written;
    } const cases[] = {
        {"NewlineAdded", L"plain", LOG_INFO, L"plain\n"},
        {"NoSecondNewline", L"ends\n", LOG_INFO, L"ends\n"},
        {"WarningPrefix", L"careful", LOG_WARNING, L"(warning) careful\n"},
        {"DebuggerOnlyNotWritten", L"only debugger", LOG_DEBUGGER, L""},
        {"EmptyIgnored", L"", LOG_ERROR, L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log().Log(c.text, c.kind, false);
        EXPECT_EQ(Written(), c.written);
    }
    EXPECT_NE(capture.DebuggerText().find(L"only debugger\n"), std::wstring::npos);
}

TEST_F(LogMgrTest, RunModeThreeWritesNothingAndRunModeOneKeepsNoCopy) {
    CoreHelper::CoreVars().core_thread_id = std::this_thread::get_id();
    CoreHelper::CoreVars().runMode = 3;
    log().Log(L"mode three", LOG_INFO, false);
    EXPECT_EQ(Written(), L"");
    CoreHelper::CoreVars().runMode = 1;
    CoreHelper::CoreVars().gameplaymode = false;
    log().Log(L"mode one", LOG_INFO, false);
    EXPECT_EQ(Written(), L"");
    EXPECT_NE(capture.DebuggerText().find(L"mode three\n"), std::wstring::npos);
}

TEST_F(LogMgrTest, InactiveDropsEverything) {
    log().SetActive(false);
    log().Log(L"dropped", LOG_INFO, true);
    log().SetActive(true);
    EXPECT_EQ(Written(), L"");
    EXPECT_EQ(capture.DebuggerText().find(L"dropped"), std::wstring::npos);
}

TEST_F(LogMgrTest, ErrorsAreShownAtOnceOnTheCoreThreadInGameplay) {
    HostApp app(1);
    CoreMgr::Create(&app);
    CoreHelper::CoreVars().core_thread_id = std::this_thread::get_id();
    CoreHelper::CoreVars().runMode = 1;
    log().Log(L"broken", LOG_ERROR, false);
    CoreMgr::Destroy();
    const auto boxes = capture.MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].second.rfind("[Tandrel] \nbroken\n\n\n", 0), 0u) << boxes[0].second;
}

// While text is skipped in play only errors reach the log; the switch is read on the core
// thread when the entry is queued.
TEST_F(LogMgrTest, SkippingTextKeepsOnlyErrors) {
    HostApp app(2);
    CoreMgr::Create(&app);
    CoreHelper::CoreVars().core_thread_id = std::this_thread::get_id();
    CoreHelper::CoreVars().runMode = 2;
    log().Log(L"no story state yet", LOG_INFO, false);
    CoreMgr::GetInstance().vnstates.push_back(std::make_shared<VNState>());
    CoreHelper::SysVars().sysTextReadMethod = TextReadMethod::skip;
    log().Log(L"skipped", LOG_INFO, false);
    log().Log(L"skipped too", LOG_WARNING, false);
    log().Log(L"kept error", LOG_ERROR, false);
    CoreHelper::SysVars().sysTextReadMethod = TextReadMethod::automatic;
    log().Log(L"reading", LOG_INFO, false);
    CoreMgr::Destroy();
    EXPECT_EQ(Written(), L"no story state yet\nkept error\nreading\n");
}

TEST_F(LogMgrTest, EscapeFormatBracesDoublesEveryBrace) {
    EXPECT_EQ(EscapeFormatBraces(std::string("{a}}")), "{{a}}}}");
    EXPECT_EQ(EscapeFormatBraces(std::wstring(L"x{")), L"x{{");
}

}  // namespace
}  // namespace tdl
