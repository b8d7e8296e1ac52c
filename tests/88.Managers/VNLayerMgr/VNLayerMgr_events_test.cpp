/*
 * Checks how commands for system events are registered, looked up, raised and at last run. The
 * SystemEvents tests work on a bare core: they fill the event table at a chosen script line, then
 * trigger an event or process queued codes and read the outcome from the table, the queue and the
 * quit flag. The final test needs a complete script runner, because a raised line is only carried
 * out when a frame is stepped.
 */
#include <fmt/xchar.h>

#include "88.Managers/VNLayerMgr/VNLayerMgr.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "00.Core/CoreHelper.h"
#include "00.Core/CoreMgr.h"
#include "00.Core/HostApp.h"
#include "00.Core/VNState/SysVars.h"
#include "00.Core/VNState/VNState.h"
#include "88.Managers/ParserMgr/ParseHandler.h"
#include "88.Managers/ParserMgr/ParserMgr.h"
#include "90.Utility/Foundation/WideFormat.h"
#include "support/MainParserLine.h"
#include "support/ScriptRunner.h"
#include "support/TempProject.h"

namespace tdl {
namespace {

// A core with one story state, the VN layer manager, and the main parser at line 5.
class SystemEvents : public testing::Test {
protected:
    // The core has to exist before a story state can be added to it and before the layer manager
    // is created. Members are initialised before this body runs, so the address of _app is already
    // valid.
    SystemEvents() {
        CoreMgr::Create(&_app);
        CoreMgr::GetInstance().vnstates.push_back(std::make_shared<VNState>());
        CVNLayerMgr::Create();
    }
    // Takes things down in reverse order. The body runs before the members are destroyed, so the
    // core is gone before the host app it was given.
    ~SystemEvents() override {
        CVNLayerMgr::Destroy();
        CoreMgr::Destroy();
    }

    void RunIn(RunMode runMode) { CoreHelper::CoreVars().runMode = runMode; }
    // Read again on each use, because the current value depends on the line the main parser stands
    // at, which the tests move through _line.
    SysVars::Events& Table() { return CoreHelper::SysVars().events.getCurVal(true); }
    CVNLayerMgr& Layer() { return CVNLayerMgr::GetInstance(); }

    test::MainParserLine _line{5};
    HostApp _app{RunMode::application};
};

TEST_F(SystemEvents, LaterRegistrationReplacesTheCommandOfTheSameNameAndKind) {
    Layer().SetEventCommand(L"load", 1, L"goto a");
    Layer().SetEventCommand(L"load", 0, L"goto kept");
    _line.Set(7);
    Layer().SetEventCommand(L"load", 1, L"goto b");
    EXPECT_EQ(Table(), (SysVars::Events{{L"load", {{1, {L"goto b"}}, {0, {L"goto kept"}}}}}));
    _line.Set(6);
    EXPECT_EQ(Table().at(L"load").at(1).cmd, L"goto a") << "a rollback brings the earlier registration back";
    _line.Set(4);
    EXPECT_TRUE(Table().empty());
}

// All four lookups ask for kind 1. They cover a usable command, an empty one, one stored only
// under kind 0, and a name that was never registered.
TEST_F(SystemEvents, OnlyARegisteredNonEmptyCommandIsTriggered) {
    Layer().SetEventCommand(L"load", 1, L"goto a");
    Layer().SetEventCommand(L"rollback", 1, L"");
    Layer().SetEventCommand(L"close_signal", 0, L"goto b");
    EXPECT_TRUE(Layer().TriggerEvent(L"load", 1));
    EXPECT_FALSE(Layer().TriggerEvent(L"rollback", 1)) << "an empty line counts as no command";
    EXPECT_FALSE(Layer().TriggerEvent(L"close_signal", 1)) << "kind 0 is stored but never raised";
    EXPECT_FALSE(Layer().TriggerEvent(L"disallow_open", 1));
}

struct QueueCase {
    const char* name;
    RunMode runMode;
    bool closeCommand;  // a "close_signal" command is registered
    std::deque<int> codes;
    bool quit;
    std::deque<int> left;  // still queued after one frame's processing
};

// Code 1 is the close request. Without a command it sets the quit flag and processing goes on
// until the queue is empty. With one, {1, 1, 2} stops after the first 1 and keeps {1, 2} for
// later. The last row has a command too, but no 1 to raise it, so the whole queue is dropped.
const QueueCase kQueueCases[] = {
    {"CloseWithoutCommandQuitsAndDrainsTheRest", RunMode::application, false, {1, 2, 1}, true, {}},
    {"CloseWithCommandStopsAndLeavesTheRestQueued", RunMode::application, true, {1, 1, 2}, false, {1, 2}},
    {"EditorDropsCloseRequests", RunMode::editor, false, {1, 1}, false, {}},
    {"OtherCodesAreDropped", RunMode::application, true, {2, 0, -1}, false, {}},
};

class SystemEventQueue : public SystemEvents, public testing::WithParamInterface<QueueCase> {};

TEST_P(SystemEventQueue, OneFramesProcessing) {
    const QueueCase& c = GetParam();
    // The run mode and the command must be in place before processing, since both decide what a
    // close request does.
    RunIn(c.runMode);
    if (c.closeCommand) Layer().SetEventCommand(L"close_signal", 1, L"dialog \"quit?\"");
    for (int code : c.codes) Layer().QueueSystemEvent(code);
    Layer().ProcessSystemEvents();
    EXPECT_EQ(CoreHelper::CoreVars().quitRequested, c.quit);
    EXPECT_EQ(Layer().sysEventQueue, c.left);
}

// The case name becomes part of the test name, so it must be unique and use only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, SystemEventQueue, testing::ValuesIn(kQueueCases),
                         [](const testing::TestParamInfo<QueueCase>& test) { return std::string(test.param.name); });

// In play the raised line waits for the frame's event drain, holding every parser still
// meanwhile, and then runs for the base parser as a line from elsewhere, naming the event
// as its source.
TEST(SystemEventDispatch, RaisedLineRunsLaterOnTheBaseParserWithTheEventAsItsSource) {
    test::TempProject project;
    project.Write("Data/Scripts/main.txt", "// nothing to read");
    test::ScriptRunner runner(project);
    std::vector<std::wstring> seen;
    runner.AddCommand(L"seen", [&seen](const ParseInfo& info) {
        // Recorded from inside the command, because the event source and the running flag have to
        // be seen while the line runs; afterwards the flag is back to 0.
        seen.push_back(fmt::format(L"{} | parse type {} | parser {} | event running {}",
                                   ParseHandler::GetCurParseLineInfo(), static_cast<int>(info.parse_type),
                                   info.source_parser_unique_id, CParserMgr::GetInstance().GetEventRunning()));
        return CommandResult::success;
    });
    ASSERT_TRUE(runner.Start(L"main.txt"));
    // Lets the main script finish first, so that the step further down has only the event line to
    // run.
    runner.RunUntilIdle();

    CVNLayerMgr::GetInstance().SetEventCommand(L"load", 1, L"seen it");
    EXPECT_TRUE(CVNLayerMgr::GetInstance().TriggerEvent(L"load", 1));
    // Triggering alone runs nothing, yet the event already counts as running.
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(CParserMgr::GetInstance().GetEventRunning(), 1);

    runner.StepFrames(1);
    EXPECT_EQ(seen, std::vector<std::wstring>{
                        L"line: seen it, source: event: 'load' type: '1' | parse type 1 | parser 0 | event running 1"});
    EXPECT_EQ(CParserMgr::GetInstance().GetEventRunning(), 0);
}

}  // namespace
}  // namespace tdl
