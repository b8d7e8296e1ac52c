/*
 * Runs the timer, event, stateLoop and state commands one at a time on a live engine and looks at
 * what they leave behind: timer and loop objects, the table of registered events, and the lines
 * that `note` commands add to `notes`. Work that a command only starts, such as a load, a rollback
 * or a loop's script, needs Settle or StepFrames before its notes can be checked.
 */
#include "80.Obj/Empty/NEmpty.h"
#include "80.Obj/System/StateLoop/NStateLoop.h"
#include "80.Obj/System/Timer/NTimer.h"
#include "81.Components/Node/CNode.h"
#include "87.CmdHandlers/CmdHandlerSystem.h"
#include "88.Managers/ObjMgr/ObjHelper.h"
#include "88.Managers/ObjMgr/ObjMgr.h"
#include "88.Managers/VNLayerMgr/VNLayerMgr.h"
#include "SaveTestBase.h"

namespace tdl::test {
namespace {

using R = CommandResult;
using testing::Contains;
using testing::HasSubstr;
using testing::IsEmpty;

// Timers, engine events and state loops made by their commands, on a game that can be saved
// and loaded; `state` is the engine's command here, not the parser probe of that name.
class TimerCommandTest : public SaveTest {
protected:
    void SetUp() override {
        // One block for each state: the bookmark is the prefix `st_` followed by the state's name,
        // and the note tells which block ran.
        Script("loop.txt",
               "bookmark st_idle\nnote idle\ndelay 1000\nscript_fin\n"
               "bookmark st_walk\nnote walk\ndelay 1000\nscript_fin\n");
        SaveTest::SetUp();
        // This has to follow the base SetUp, which makes the runner that takes the command.
        runner->AddCommand(L"state", NCommands::Execute_state);
    }

    static void AddEmpty(const wchar_t* name) {
        // A failed ASSERT leaves this helper but not the test that called it.
        ASSERT_TRUE(CObjMgr::GetInstance().AddToEntities(NEmpty::Create(name)));
    }
    static std::shared_ptr<NTimer> TimerNamed(const wchar_t* name) {
        // The cast gives null when the object of that name is of another type, so a non-null
        // result also proves the type.
        return std::dynamic_pointer_cast<NTimer>(getObjWithName(name));
    }
    static std::shared_ptr<NStateLoop> LoopOf(const wchar_t* parent) {
        // The parent must exist, as it is used without a check. The first state loop among its
        // children is returned, or null when it has none.
        for (const auto& child : getObjWithName(parent)->GetAbstractState().GetComponent<CNode>().GetChildren()) {
            if (auto loop = std::dynamic_pointer_cast<NStateLoop>(child)) return loop;
        }
        return nullptr;
    }
    // The line as a parser reads it from its own script.
    static R RunAsScriptLine(const std::wstring& line) {
        // Calls the handler directly with the parse type of a script's own line, for which it may
        // answer wait_threaded_fetch while the loop's script is still being fetched.
        ParseInfo info(line);
        info.parse_type = ParseType::own_script;
        return NCommands::Execute_stateLoop(info);
    }
};

TEST_F(TimerCommandTest, ATimerTakesTheRestOfTheLineAsItsCommand) {
    struct Case {
        const wchar_t* line;
        bool repeat;
        float duration;
        const wchar_t* command;
    };
    // After the name and the duration, a leading `repeat` is taken as the flag and the rest is the
    // command, spaces included. The duration may be an expression, so (2*100) gives 200, and
    // quotes around the command are dropped.
    const Case cases[] = {
        {L"timer t1 1000 jump x", false, 1000.f, L"jump x"},
        {L"timer t1 500 repeat note tick tock", true, 500.f, L"note tick tock"},
        {L"timer t1 (2*100) \"note quoted\"", false, 200.f, L"note quoted"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(NHelper::wideToUtf8(c.line));
        // A weak pointer, so that the test does not keep the old timer alive. In the first case
        // there is no earlier timer and the lock gives null.
        const std::weak_ptr<NTimer> before = TimerNamed(L"t1");
        ASSERT_EQ(Run(c.line), R::success);
        const auto timer = TimerNamed(L"t1");
        ASSERT_TRUE(timer);
        EXPECT_NE(timer, before.lock()) << "a new timer replaces the one of that name";
        EXPECT_EQ(timer->GetState().repeat, c.repeat);
        EXPECT_EQ(timer->GetState().duration_ms, c.duration);
        EXPECT_EQ(timer->GetState().exec_cmd, c.command);
    }
}

// A refused timer line leaves the running timer and the object holding the name alone.
TEST_F(TimerCommandTest, ARefusedTimerKeepsWhatRuns) {
    ASSERT_EQ(Run(L"timer t1 1000 note one"), R::success);
    const auto running = TimerNamed(L"t1");
    // `abc` gives no duration, so the line is refused for its tokens; the same pointer afterwards
    // shows that the first timer was neither replaced nor removed.
    EXPECT_EQ(Run(L"timer t1 abc note two"), R::invalid_tokens);
    EXPECT_EQ(TimerNamed(L"t1"), running);

    AddEmpty(L"hero");
    // Called for its effect: it takes out the messages logged so far, so the check below sees
    // those of the refused timer.
    Messages();
    // This line is well formed, so the answer is `failed` and not `invalid_tokens`: the name
    // belongs to an object of another type.
    EXPECT_EQ(Run(L"timer hero 100 note x"), R::failed);
    EXPECT_THAT(Messages(), Contains(HasSubstr(L"name:'hero' is being used by different ntype!")));
    EXPECT_EQ(getObjWithName(L"hero")->getNType(), NType::empty);
}

TEST_F(TimerCommandTest, EventsRegisterTheirLineByTriggerKind) {
    EXPECT_EQ(Run(L"event load after note loaded {{x}}"), R::success);
    EXPECT_EQ(Run(L"event load before note early"), R::success);
    // Events are kept by name and then by trigger, 0 for `before` and 1 for `after`, so the second
    // registration for `load` stands beside the first instead of replacing it.
    const SysVars::Events& events = Sys().events.getCurVal(true);
    EXPECT_EQ(events.at(L"load").at(1).cmd, L"note loaded {{x}}") << "expanded when it runs, not when registered";
    EXPECT_EQ(events.at(L"load").at(0).cmd, L"note early");
}

TEST_F(TimerCommandTest, AnAfterEventRunsAfterALoadAndARollback) {
    // Both events are registered before the save, so the slot is written with them in place.
    ASSERT_EQ(Run(L"event load after note loaded"), R::success);
    ASSERT_EQ(Run(L"event rollback after note rolled back"), R::success);
    ASSERT_EQ(Run(L"save 1"), R::success);
    ASSERT_EQ(Run(L"load 1"), R::success);
    Settle();
    EXPECT_THAT(notes, Contains(L"loaded"));

    ASSERT_TRUE(Game().saveSaveData(NFilepath(L"_rollback_a"), {false, 0, 0, true}));
    ASSERT_EQ(Run(L"rollback_point"), R::success);
    ASSERT_EQ(Run(L"rollback"), R::success);
    Settle();
    EXPECT_THAT(notes, Contains(L"rolled back"));
    EXPECT_THAT(notes, testing::Not(Contains(L"early")));
}

TEST_F(TimerCommandTest, ACloseRequestRunsTheCloseEventInsteadOfQuitting) {
    ASSERT_EQ(Run(L"event close_signal after note asked to close"), R::success);
    // The request is only queued here and is handled while Settle runs; the registered line then
    // runs and quitRequested stays false.
    CVNLayerMgr::GetInstance().QueueSystemEvent(1);
    Settle();
    EXPECT_THAT(notes, Contains(L"asked to close"));
    EXPECT_FALSE(Core().quitRequested);
}

TEST_F(TimerCommandTest, AStateLoopRunsBesideItsParentByState) {
    AddEmpty(L"hero");
    AddEmpty(L"rock");
    // With the script already loaded, the command can make the loop at once instead of waiting for
    // a fetch.
    Preload(L"loop.txt");
    ASSERT_EQ(Run(L"stateLoop hero loop.txt st_ idle ignored"), R::success);
    const auto loop = LoopOf(L"hero");
    ASSERT_TRUE(loop);
    // The loop's name is made from its parent's, `hero` plus `_loop`, which is why a second loop
    // on the same parent collides with it below.
    EXPECT_EQ(loop->getName(), L"hero_loop");
    EXPECT_EQ(loop->GetState().state, L"idle");
    runner->StepFrames(3);
    EXPECT_THAT(notes, Contains(L"idle"));

    Messages();
    EXPECT_EQ(Run(L"stateLoop hero loop.txt st_ walk"), R::failed);
    EXPECT_THAT(Messages(), Contains(L"cannot overwrite existing state_loop: 'hero_loop'"));
    EXPECT_EQ(LoopOf(L"hero"), loop);

    EXPECT_EQ(Run(L"state hero walk"), R::success);
    // The state changes with the command itself, but the note of the new block needs frames to
    // run.
    EXPECT_EQ(loop->GetState().state, L"walk");
    runner->StepFrames(3);
    EXPECT_THAT(notes, Contains(L"walk"));
    // `rock` exists but has no state loop, so there is nothing to switch.
    EXPECT_EQ(Run(L"state rock walk"), R::invalid_tokens);
}

// A script line waits for the script's fetch before anything is made; a missing script fails.
TEST_F(TimerCommandTest, AStateLoopWaitsForItsScript) {
    AddEmpty(L"hero");
    // The script was not preloaded, so the first call starts waiting and makes no loop; the same
    // line can therefore be run again without meeting a half-made one.
    EXPECT_EQ(RunAsScriptLine(L"stateLoop hero loop.txt st_ idle"), R::wait_threaded_fetch);
    EXPECT_FALSE(LoopOf(L"hero"));
    ASSERT_TRUE(CStreamLoadMgr::GetInstance().WaitUntilFetchIdle(std::chrono::seconds(60)));
    EXPECT_EQ(RunAsScriptLine(L"stateLoop hero loop.txt st_ idle"), R::success);
    EXPECT_TRUE(LoopOf(L"hero"));

    AddEmpty(L"rock");
    R missing = RunAsScriptLine(L"stateLoop rock missing.txt st_ idle");
    // A missing script may be reported at once or after a fetch, so both are accepted: after a
    // wait the line runs once more, and that answer has to be the failure.
    if (missing == R::wait_threaded_fetch) {
        ASSERT_TRUE(CStreamLoadMgr::GetInstance().WaitUntilFetchIdle(std::chrono::seconds(60)));
        missing = RunAsScriptLine(L"stateLoop rock missing.txt st_ idle");
    }
    EXPECT_EQ(missing, R::failed);
    EXPECT_FALSE(LoopOf(L"rock"));
}

}  // namespace
}  // namespace tdl::test
