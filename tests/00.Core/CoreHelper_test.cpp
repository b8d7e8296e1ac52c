/*
 * Checks the one record of engine variables that the whole process shares and the helper functions
 * that read it: the defaults a reset restores, the play-mode and core-thread queries, the line
 * that tracked values are written at, the parse-stop request and the lookup of the host
 * application. The tests run without a started engine; they change the record directly and ask the
 * helpers what they make of it. As the record outlives a test, the fixture puts it back
 * afterwards.
 */
#include "00.Core/CoreHelper.h"

#include <gtest/gtest.h>

#include <thread>

#include "00.Core/CoreMgr.h"
#include "00.Core/HostApp.h"
#include "80.Obj/00/LineTrackVar.h"
#include "support/LogCapture.h"

namespace tdl {
namespace {

class CoreHelperTest : public testing::Test {
protected:
    // CoreVars(true) keeps a pending parse stop, so the request has to be withdrawn by its own
    // call. Left standing, it would show up in a later test that leaves play mode.
    ~CoreHelperTest() override {
        CoreHelper::CoreVars(true);
        CoreHelper::CoreVars().SetParseStopRequested(false);
    }
};

TEST_F(CoreHelperTest, ResetBringsBackEveryDefault) {
    tdl::CoreVars& vars = CoreHelper::CoreVars();
    // Each field gets a value other than its default, so one that the reset left out would keep it
    // and fail its check below. A new field needs a line in both halves.
    vars.novelTitle = L"t";
    vars.windowMode = 3;
    vars.engineState = EngineState::loading_save;
    vars.inputType = 1;
    vars.core_thread_id = std::this_thread::get_id();
    vars.viewportSize = {640, 480};
    vars.windowSize = {800, 600};
    vars.runMode = RunMode::editor;
    vars.quitRequested = vars.displayFPS = vars.displayRAM = vars.copyDialogueToClipboard = true;
    vars.capUpdateDtToFixedUpdateDt = true;
    vars.renderEnabled = vars.memoryAutoReleaseDisplayError = vars.gameplaymode = false;
    vars.gameplayLineNo = 9;
    vars.audioActiveOutsideGameplay = vars.displayBoundingBoxes = vars.displayAxesGrid = true;
    vars.displayColliders = vars.displayMasks = vars.displayWaitIconOutsideGameplay = true;
    vars.sysMemoryManagementType = 2;
    vars.projectFolder = L"p";
    vars.fixedUpdateMethod = 1;
    vars.saveDataFetchAvailable = true;

    const tdl::CoreVars& reset = CoreHelper::CoreVars(true);
    EXPECT_EQ(&reset, &vars) << "one record per process";
    EXPECT_EQ(reset.novelTitle, L"");
    EXPECT_EQ(reset.windowMode, 1);
    EXPECT_EQ(reset.engineState, EngineState::normal);
    EXPECT_EQ(reset.inputType, 0);
    EXPECT_EQ(reset.core_thread_id, std::thread::id());
    EXPECT_EQ(reset.viewportSize, CoreMath::Vector2<int>(0, 0));
    EXPECT_EQ(reset.windowSize, CoreMath::Vector2<int>(0, 0));
    EXPECT_EQ(reset.runMode, RunMode::before_init);
    EXPECT_FALSE(reset.quitRequested || reset.displayFPS || reset.displayRAM || reset.copyDialogueToClipboard);
    EXPECT_FALSE(reset.capUpdateDtToFixedUpdateDt);
    EXPECT_TRUE(reset.renderEnabled && reset.memoryAutoReleaseDisplayError && reset.gameplaymode);
    EXPECT_EQ(reset.gameplayLineNo, 0);
    EXPECT_FALSE(reset.audioActiveOutsideGameplay || reset.displayBoundingBoxes || reset.displayAxesGrid);
    EXPECT_FALSE(reset.displayColliders || reset.displayMasks || reset.displayWaitIconOutsideGameplay);
    EXPECT_EQ(reset.sysMemoryManagementType, 0);
    EXPECT_EQ(reset.projectFolder, L"");
    EXPECT_EQ(reset.fixedUpdateMethod, 0);
    EXPECT_FALSE(reset.saveDataFetchAvailable);
}

TEST_F(CoreHelperTest, AccessorsReadTheRecord) {
    EXPECT_EQ(CoreHelper::CoreVersion(), "16.7.1");
    EXPECT_TRUE(CoreHelper::IsDesktop());
    EXPECT_TRUE(CoreHelper::IsGameplayMode());
    CoreHelper::CoreVars().gameplaymode = false;
    CoreHelper::CoreVars().gameplayLineNo = 4;
    EXPECT_FALSE(CoreHelper::IsGameplayMode());
    EXPECT_EQ(CoreHelper::GameplayLineNo(), 4);
    // The reset left a default thread id, which belongs to no running thread, so the answer is
    // false until this thread's id is stored.
    EXPECT_FALSE(CoreHelper::IsCoreThread());
    CoreHelper::CoreVars().core_thread_id = std::this_thread::get_id();
    EXPECT_TRUE(CoreHelper::IsCoreThread());
}

TEST_F(CoreHelperTest, WithoutParsersEveryWriteOutsidePlayLandsOnLineZero) {
    test::LogCapture capture;
    EXPECT_EQ(CoreHelper::MainParserLineNo(), 0);
    CoreHelper::CoreVars().gameplaymode = false;
    // With play mode off a write takes the main parser's line number, and that is 0 as long as
    // there is no parser.
    LineTrackVar<int> tracker;
    tracker.pushCurVal() = 3;
    EXPECT_EQ(tracker.getFirstLine(), 0);
    EXPECT_EQ(capture.DebuggerText(), L"") << "the safe test reports nothing";
}

TEST_F(CoreHelperTest, InPlayEveryWriteLandsOnLineOne) {
    LineTrackVar<int> tracker;
    tracker.pushCurVal() = 3;
    tracker.setCurVal(4);
    EXPECT_EQ(tracker.history(), (std::map<std::int32_t, int>{{1, 4}}));
}

TEST_F(CoreHelperTest, ParseStopIsIgnoredInPlay) {
    // The request is stored even in play mode, where it merely reads as false; switching play mode
    // off below makes the same request visible.
    CoreHelper::CoreVars().SetParseStopRequested(true);
    EXPECT_FALSE(CoreHelper::CoreVars().IsParseStopRequested());
    CoreHelper::CoreVars().gameplaymode = false;
    EXPECT_TRUE(CoreHelper::CoreVars().IsParseStopRequested());
    // The reset turns play mode on again, which would hide the request, so it is switched off on
    // the returned record before the next check.
    CoreHelper::CoreVars(true).gameplaymode = false;
    EXPECT_TRUE(CoreHelper::CoreVars().IsParseStopRequested()) << "a reset keeps a request in flight";
    CoreHelper::CoreVars().SetParseStopRequested(false);
    EXPECT_FALSE(CoreHelper::CoreVars().IsParseStopRequested());
}

TEST_F(CoreHelperTest, AppWithoutCoreIsAFailedCheck) {
    test::LogCapture capture;
    EXPECT_EQ(CoreHelper::App(), nullptr);
    EXPECT_NE(capture.DebuggerText().find(L"FAILED CHECK: CoreMgr::Exists() \n"), std::wstring::npos);
    EXPECT_NE(capture.DebuggerText().find(L"\nFUNCTION:App\n"), std::wstring::npos);

    // The core is given a pointer to this local host, so it is destroyed at the end of the test
    // while the host still exists.
    HostApp app(RunMode::editor);
    CoreMgr::Create(&app);
    EXPECT_EQ(CoreHelper::App(), &app);
    CoreMgr::Destroy();
}

}  // namespace
}  // namespace tdl
