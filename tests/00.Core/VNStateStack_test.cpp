/*
 * Tests the stack of story states held by the core: a push adds a copy with its own settings, and
 * a revert goes back to the bottom one. The copies share one tree of objects, so settings return
 * on a revert while objects do not. A revert also clears queued work and lets the layer run again,
 * even when there is nothing to go back to. The fixture builds the core, its first state and the
 * layer for each test.
 */
#include <gtest/gtest.h>

#include <memory>

#include "00.Core/CoreHelper.h"
#include "00.Core/CoreMgr.h"
#include "00.Core/EventFunction.h"
#include "00.Core/HostApp.h"
#include "00.Core/VNState/Entities.h"
#include "00.Core/VNState/SysVars.h"
#include "00.Core/VNState/VNState.h"
#include "88.Managers/VNLayerMgr/VNLayerMgr.h"
#include "support/LogCapture.h"
#include "support/MainParserLine.h"

namespace tdl {
namespace {

// A core with its first story state and the VN layer, outside play mode at line 1.
class StateStack : public testing::Test {
protected:
    // The members are already built when this body runs, so _app is ready for the core. The layer
    // is created last and destroyed first.
    StateStack() {
        CoreMgr::Create(&_app).vnstates.push_back(std::make_shared<VNState>());
        CVNLayerMgr::Create();
    }
    ~StateStack() override {
        CVNLayerMgr::Destroy();
        CoreMgr::Destroy();
    }

    static void SetSuffix(const wchar_t* text) { CoreHelper::SysVars().title_suffix.setCurVal(text); }
    static tstring Suffix() { return CoreHelper::SysVars().title_suffix.getCurVal(false); }
    static std::size_t Count() { return CoreMgr::GetInstance().vnstates.size(); }

    test::MainParserLine _line{1};
    HostApp _app{RunMode::application};
};

TEST_F(StateStack, ARevertBringsBackTheSettingsOfTheFirstPush) {
    SetSuffix(L"first");
    CoreHelper::PushVNStateCopy();
    _line.Set(2);
    SetSuffix(L"second");
    CoreHelper::PushVNStateCopy();
    _line.Set(3);
    SetSuffix(L"third");
    EXPECT_EQ(Count(), 3u);
    EXPECT_EQ(CoreMgr::GetInstance().vnstates.front()->pSysVars->title_suffix.getCurVal(false), L"first")
        << "the snapshot below keeps its own settings";
    // One revert undoes both pushes: the count goes from 3 to 1, not to 2, and the suffix from the
    // first state returns.
    CoreHelper::RevertVNState();
    EXPECT_EQ(Count(), 1u);
    EXPECT_EQ(Suffix(), L"first");
}

TEST_F(StateStack, ARevertOfTheOnlySnapshotStillDropsQueuedWorkAndLetsTheLayerRun) {
    CoreMgr& core = CoreMgr::GetInstance();
    EventFunction line{EventKind::command_line, L"line", [] {}};
    EventFunction memory{EventKind::memory_accounting, L"", [] {}};
    core.PushEventFunction(line, 0);
    core.PushEventFunction(memory, 2);
    CVNLayerMgr::GetInstance().runFlag = false;
    CoreHelper::RevertVNState();
    EXPECT_EQ(Count(), 1u);
    // Of the two queued functions the command line is dropped and the memory accounting stays, so
    // a revert filters the queue by kind rather than emptying it.
    ASSERT_EQ(core._eventFunctionQueue.size(), 1u);
    EXPECT_EQ(core._eventFunctionQueue.front().ef.kind, EventKind::memory_accounting);
    EXPECT_TRUE(CVNLayerMgr::GetInstance().runFlag);
}

TEST_F(StateStack, ACopySharesTheObjectsAndAssigningItselfChangesNothing) {
    VNState& current = CoreHelper::CurVNState();
    SetSuffix(L"kept");
    VNState copy(current);
    EXPECT_NE(copy.pSysVars, current.pSysVars);
    EXPECT_EQ(copy.pEntities->pRoot, current.pEntities->pRoot);
    const auto settings = current.pSysVars;
    // Assigning through a const reference takes the ordinary copy assignment with the object as
    // its own source. The unchanged pSysVars pointer shows that the settings were not even
    // replaced by an equal copy.
    const VNState& same = current;
    current = same;
    EXPECT_EQ(current.pSysVars, settings);
    EXPECT_EQ(Suffix(), L"kept");
}

// The stack is never empty after start-up; should it be, push and revert report it and stop.
TEST_F(StateStack, PushAndRevertOnAnEmptyStackReportAndStop) {
    // Has to exist before the two calls, since their reports are what it must catch.
    test::LogCapture capture;
    CoreMgr::GetInstance().vnstates.clear();
    CoreHelper::PushVNStateCopy();
    CoreHelper::RevertVNState();
    EXPECT_EQ(Count(), 0u);
    EXPECT_TRUE(capture.ReportedCheck(L"vnstates.empty() == false", L"PushVNStateCopy"));
    EXPECT_TRUE(capture.ReportedCheck(L"vnstates.empty() == false", L"RevertVNState"));
    EXPECT_EQ(capture.DebugChannel().find("NOVEL STATE"), std::string::npos) << "nothing is logged as done";
}

}  // namespace
}  // namespace tdl
