/*
 * Checks the core's two event queues, the normal and the immediate one: how a push deals with an
 * entry already queued, what the clears leave behind, and which entries a drain runs, in what
 * order and how far. The fixture starts an engine and gives the entries it builds a body that adds
 * a mark to a shared list, so the list shows the order in which they ran. The tests call the drain
 * themselves and look into the queues directly, which keeps a frame's other work out of the
 * results.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "00.Core/CoreHelper.h"
#include "00.Core/CoreMgr.h"
#include "00.Core/EventFunction.h"
#include "88.Managers/ParserMgr/Parser/Parser.h"
#include "88.Managers/ParserMgr/ParserMgr.h"
#include "support/EngineRun.h"
#include "support/TempProject.h"

namespace tdl {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// The queues of a started engine whose script waits at its first line.
class EngineQueues : public testing::Test {
protected:
    EngineQueues() {
        test::EngineRun::WriteGame(project, "main.txt", "waitClick\n");
        engine.emplace(project);
        EXPECT_TRUE(engine->Init());
    }

    CoreMgr& Core() { return engine->Core(); }
    EventFunction Entry(int kind, const tstring& name, const std::string& mark) {
        // Kind and name are what a push compares to find a repeated request; the mark only tells
        // which body ran.
        return EventFunction{static_cast<EventKind>(kind), name, [this, mark] { ran.push_back(mark); }};
    }
    void Push(int kind, const tstring& name, const std::string& mark, std::uint8_t mode = 0) {
        EventFunction ef = Entry(kind, name, mark);
        Core().PushEventFunction(ef, mode);
    }
    void PushImmediate(int kind, const tstring& name, const std::string& mark, std::uint8_t mode = 0) {
        EventFunction ef = Entry(kind, name, mark);
        Core().PushEventFunction_Immediate(ef, mode);
    }
    static std::vector<int> Kinds(const std::deque<QueuedEventFunction>& queue) {
        std::vector<int> kinds;
        for (const auto& q : queue) kinds.push_back(static_cast<int>(q.ef.kind));
        return kinds;
    }
    // Sets the line the main parser stands at. A push stamps its entry with that line, and outside
    // play mode a drain measures entries against it.
    void SetMainLine(std::int32_t line) { CParserMgr::GetInstance().MainParser()->run_info.readlineno = line; }

    test::TempProject project;
    std::optional<test::EngineRun> engine;
    std::vector<std::string> ran;
};

TEST_F(EngineQueues, PushModesMergeRepeatedRequests) {
    SetMainLine(3);
    Push(5, L"goto a", "first");
    Push(7, L"hit", "collision one", 1);
    // Entries of kind 0 are not merged: both stay, although kind, name and mode are the same.
    Push(0, L"same", "kind 0 a", 0);
    Push(0, L"same", "kind 0 b", 0);
    SetMainLine(4);
    Push(5, L"goto a", "second");         // mode 0: the queued entry takes the new body
    Push(7, L"hit", "collision two", 1);  // mode 1: the queued entry moves to the back
    // Kind 1 is not merged in mode 1 either, so both entries survive and both bodies run.
    Push(1, L"", "kind 1 a", 1);
    Push(1, L"", "kind 1 b", 1);
    const auto& queue = Core()._eventFunctionQueue;
    // Before the second round the kinds were 5, 7, 0, 0. Kind 5 kept its place with a new body, 7
    // went behind the zeros, and the two entries of kind 1 followed.
    ASSERT_THAT(Kinds(queue), ElementsAre(5, 0, 0, 7, 1, 1));
    EXPECT_EQ(queue[0].line, 3) << "the merged entry keeps its line";
    EXPECT_EQ(queue[3].line, 4) << "the moved entry has the line of its second push";
    Core().DrainEventFunctionQueues(true);
    EXPECT_THAT(ran, ElementsAre("second", "kind 0 a", "kind 0 b", "collision two", "kind 1 a", "kind 1 b"));
}

// What survives a clear keeps its order. Kind 1 stays even when the set of kinds to keep is empty.
TEST_F(EngineQueues, ClearsKeepOrRemoveKindsInBothQueues) {
    struct Case {
        const char* name;
        bool except;
        std::unordered_set<int> kinds;
        std::vector<int> normal;
        std::vector<int> immediate;
    } const cases[] = {
        {"ExceptNothingKeepsKindOne", true, {}, {1}, {1}},
        {"ExceptThreeKeepsKindThree", true, {3}, {1, 3}, {3, 1}},
        {"OfKindSevenRemovesThem", false, {7}, {1, 3, 5}, {3, 1, 8}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The pushes below fill the normal queue with kinds 1, 3, 7, 5 and the immediate one with
        // 3, 7, 1, 8. Keeping kind 3 thus leaves 1, 3 and 3, 1.
        Push(1, L"", "n1", 2);
        Push(3, L"a", "n3");
        Push(7, L"c", "n7", 1);
        Push(5, L"l", "n5");
        PushImmediate(3, L"a", "i3");
        PushImmediate(7, L"c", "i7", 1);
        PushImmediate(1, L"", "i1", 2);
        PushImmediate(8, L"key:a", "i8");
        std::unordered_set<EventKind> kinds;
        for (const int kind : c.kinds) kinds.insert(static_cast<EventKind>(kind));
        if (c.except) {
            Core().ClearEventFunctionsExcept(kinds);
        } else {
            Core().ClearEventFunctionsOfKinds(kinds);
        }
        EXPECT_EQ(Kinds(Core()._eventFunctionQueue), c.normal);
        EXPECT_EQ(Kinds(Core()._eventFunctionQueue_immediate), c.immediate);
        // Emptied directly, because the clears under test leave entries that would spill over into
        // the next case.
        Core()._eventFunctionQueue.clear();
        Core()._eventFunctionQueue_immediate.clear();
    }
}

TEST_F(EngineQueues, WorkQueuedByABodyRunsInThisDrainOnlyWhenImmediate) {
    EventFunction body{EventKind::command_line, L"outer", [this] {
                           ran.push_back("outer");
                           Push(5, L"later", "normal from body");
                           PushImmediate(8, L"key:b", "immediate from body");
                       }};
    Core().PushEventFunction(body, 0);
    // The drain goes on to immediate work queued while it runs, but normal work queued by a body
    // waits for the next drain. A body that queues itself again as normal work therefore cannot
    // hold up the frame.
    EXPECT_TRUE(Core().DrainEventFunctionQueues(false));
    EXPECT_THAT(ran, ElementsAre("outer", "immediate from body"));
    Core().DrainEventFunctionQueues(false);
    EXPECT_THAT(ran, ElementsAre("outer", "immediate from body", "normal from body"));
    // The result tells whether the drain had anything to run, so it turns false once both queues
    // are empty.
    EXPECT_FALSE(Core().DrainEventFunctionQueues(false)) << "nothing left to run";
}

TEST_F(EngineQueues, AnOverrunFrameBudgetDefersTheRestBehindNewWork) {
    EventFunction slow{EventKind::command_line, L"slow", [this] {
                           ran.push_back("slow");
                           engine->Clock().AdvanceMs(10);  // the frame's budget is 8.333 ms
                           Push(5, L"pushed", "pushed by slow");
                       }};
    Core().PushEventFunction(slow, 0);
    Push(5, L"b", "b");
    Push(5, L"c", "c");
    // The first body alone uses 10 ms of the 8.333 ms allowed, so the drain stops after it. The
    // entries b and c go back behind the one pushed meanwhile, which gives pushed, b, c.
    Core().DrainEventFunctionQueues(false);
    EXPECT_THAT(ran, ElementsAre("slow"));
    EXPECT_THAT(Kinds(Core()._eventFunctionQueue), ElementsAre(5, 5, 5));
    EXPECT_EQ(Core()._eventFunctionQueue[0].ef.name, L"pushed");
    EXPECT_EQ(Core()._eventFunctionQueue[1].ef.name, L"b");
    EXPECT_EQ(Core()._eventFunctionQueue[2].ef.name, L"c");
}

TEST_F(EngineQueues, OutsidePlayModeWorkOfLinesNotReachedIsDroppedButMemoryAccountingRuns) {
    CoreHelper::CoreVars().gameplaymode = false;
    SetMainLine(40);
    Push(5, L"at 40", "at 40");
    SetMainLine(41);
    Push(5, L"at 41", "at 41");
    // The loaded-bytes total must follow every texture, whatever line it was loaded at.
    Push(1, L"", "accounting at 41");
    SetMainLine(40);
    Core().DrainEventFunctionQueues(true);
    EXPECT_THAT(ran, ElementsAre("at 40", "accounting at 41"));
}

TEST_F(EngineQueues, AnObjectEventRunsOnlyWhileItsObjectExistsWhenItRequiresIt) {
    // No object named "gone" exists, so the entry made by ForObject is dropped when its turn
    // comes. The plain entry carries the same name but does not ask for the object, and so it
    // runs.
    EventFunction required = EventFunction::ForObject(L"gone", [this] { ran.push_back("required"); });
    Core().PushEventFunction_Immediate(required, 0);
    EventFunction plain{EventKind::object_event, L"gone", [this] { ran.push_back("plain"); }};
    Core().PushEventFunction_Immediate(plain, 2);
    Core().DrainEventFunctionQueues(true);
    EXPECT_THAT(ran, ElementsAre("plain"));
}

}  // namespace
}  // namespace tdl
