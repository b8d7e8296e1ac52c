/*
 * Runs the collision manager both by direct calls and by script lines, then compares its check
 * list, contacts, states and messages with exact expectations. Start() comes first in each test,
 * and group ids then count up from 1 in the order names are met, so the numbers expected below
 * depend on the order of the calls before them. Detection and command execution are separate
 * steps: DetectCollisions() fills the contact list at once, while the notes that commands write
 * are looked for after a Frame().
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "88.Managers/ColliderMgr/ColliderTest.h"
#include "88.Managers/CommandMgr/SystemStateReset.h"

namespace tdl::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using Check = CColliderMgr::CollisionCheck;

class ColliderMgrTest : public ColliderTest {
protected:
    static const CColliderMgr::CollisionChecks& Checks() { return Mgr().collision_checks.getCurVal(true); }
    // Copies the commands in list order, so a comparison also shows where a replaced check ended
    // up.
    static std::vector<tstring> Commands() {
        std::vector<tstring> commands;
        for (const Check& check : Checks()) commands.push_back(check.command);
        return commands;
    }
    // A touching pair of ga and gb whose start check writes `note start`.
    static void TouchingPair() {
        // Centred on x 0 and x 2 with a width of 10, the rectangles span -5 to 5 and -3 to 7 and
        // so overlap by 8. On a fresh start ga becomes group 1 and gb group 2, which the id
        // expectations of the tests below rely on.
        for (const wchar_t* line :
             {L"colliderRect a ga 0 0 10 10", L"colliderRect b gb 2 0 10 10", L"onCollisionStart ga gb note start"}) {
            // A failed ASSERT leaves just this helper, which has to return void for it; the
            // calling test runs on.
            ASSERT_EQ(Line(line), CommandResult::success);
        }
    }
};

TEST_F(ColliderMgrTest, GroupNamesGetIdsInTheOrderFirstAskedFor) {
    Start();
    EXPECT_EQ(Mgr().GetCollisionGroupId(L"walls"), 1);
    EXPECT_EQ(Mgr().GetCollisionGroupId(L"hero"), 2);
    EXPECT_EQ(Mgr().GetCollisionGroupId(L"walls"), 1);
    EXPECT_EQ(Mgr().GetCollisionGroupId(L"doors"), 3);
    EXPECT_EQ(Mgr().GetCollisionGroupName(2), L"hero");
    EXPECT_THAT(Messages(), IsEmpty());
    // Id 0 is the answer to an empty name, so real groups start at 1.
    EXPECT_EQ(Mgr().GetCollisionGroupId(L""), 0);
    EXPECT_EQ(Mgr().GetCollisionGroupName(9), L"");
    EXPECT_THAT(Messages(), ElementsAre(L"collision_group_name is empty", L"collision id: 9 does not exist."));
    // Neither the empty name nor the lookup of id 9 added an entry: walls, hero and doors remain.
    EXPECT_EQ(Mgr().collidergroup2id.getCurVal(true).size(), 3u);
}

// A check replaces the one of the same groups, in that order, and type; it keeps the
// command without its quotes and the screen space it was registered in.
TEST_F(ColliderMgrTest, RegisteringReplacesTheSameChecksOnly) {
    Start();
    ASSERT_TRUE(Mgr().AddCollisionCheck(L"A", L"B", CollisionType::collision_start, L"note one", L""));
    ASSERT_TRUE(Mgr().AddCollisionCheck(L"A", L"B", CollisionType::colliision_exit, L"note exit", L""));
    ASSERT_TRUE(Mgr().AddCollisionCheck(L"B", L"A", CollisionType::collision_start, L"note other way", L""));
    // For face checks the directions count as well: {1} and {2} stand side by side until {1} is
    // registered again below.
    ASSERT_TRUE(Mgr().AddFaceCollisionCheck(L"A", L"B", L"note left", L"", {1}));
    ASSERT_TRUE(Mgr().AddFaceCollisionCheck(L"A", L"B", L"note right", L"", {2}));
    // The outer quotes go and the escaped inner ones become plain, which leaves note "two" as the
    // command.
    ASSERT_TRUE(Mgr().AddCollisionCheck(L"A", L"B", CollisionType::collision_start, L"\"note \\\"two\\\"\"", L""));
    ASSERT_TRUE(Mgr().AddFaceCollisionCheck(L"A", L"B", L"note left again", L"", {1}));
    // Seven registrations leave five checks. A replacement goes to the end instead of taking the
    // old place: note "two" removes note one from the front and follows note right.
    EXPECT_THAT(Commands(),
                ElementsAre(L"note exit", L"note other way", L"note right", L"note \"two\"", L"note left again"));
    EXPECT_THAT(Checks(), testing::Each(testing::Field(&Check::screenspace_name, L"vn_screen_space_main")));
    // A group can't be checked against itself and a command can't be empty; both calls return
    // false, write a message and leave the list as it was.
    EXPECT_FALSE(Mgr().AddCollisionCheck(L"A", L"A", CollisionType::collision_start, L"note x", L""));
    EXPECT_FALSE(Mgr().AddCollisionCheck(L"A", L"B", CollisionType::collision_start, L"", L""));
    EXPECT_THAT(Messages(), ElementsAre(L"invalid parameters", L"invalid parameters"));
    EXPECT_EQ(Checks().size(), 5u);
}

// Removing the checks from A to B takes every type of them and this frame's contacts
// between the groups in either order; a name never used gets a new id.
TEST_F(ColliderMgrTest, RemovingChecksOfTwoGroups) {
    Start();
    TouchingPair();
    ASSERT_TRUE(Mgr().AddCollisionCheck(L"ga", L"gb", CollisionType::colliision_exit, L"note exit", L""));
    ASSERT_TRUE(Mgr().AddFaceCollisionCheck(L"ga", L"gb", L"note face", L"", {1}));
    ASSERT_TRUE(Mgr().AddCollisionCheck(L"gb", L"ga", CollisionType::collision_start, L"note kept", L""));
    Mgr().DetectCollisions();
    ASSERT_EQ(Mgr().DetectedCollisions().size(), 1u);
    Mgr().RemoveCollisionChecks(L"ga", L"gb");
    // The start, exit and face checks from ga to gb are gone, while the one from gb to ga stays
    // although the contact was dropped for both orders.
    EXPECT_THAT(Commands(), ElementsAre(L"note kept"));
    EXPECT_THAT(Mgr().DetectedCollisions(), IsEmpty());
    Mgr().RemoveCollisionChecks(L"never", L"gb");
    EXPECT_EQ(Mgr().GetCollisionGroupId(L"never"), 3);
}

// Clearing the checks also drops the collision commands already queued; the group ids stay
// until the system reset clears the names.
TEST_F(ColliderMgrTest, ClearingChecksDropsQueuedCommandsAndKeepsGroups) {
    Start();
    TouchingPair();
    Mgr().DetectCollisions();
    // Has to come between detection and the frame: the start command is waiting by now and would
    // write its note in the next Frame().
    Mgr().ClearCollisionChecks();
    Frame(0);
    EXPECT_THAT(NewNotes(), IsEmpty());
    EXPECT_THAT(Checks(), IsEmpty());
    EXPECT_THAT(States(), IsEmpty());
    EXPECT_EQ(Mgr().GetCollisionGroupId(L"gb"), 2);
    ResetToDefaultSystemState();
    // With the names cleared, gb is the first one asked for and gets 1 instead of 2.
    EXPECT_EQ(Mgr().GetCollisionGroupId(L"gb"), 1);
}

TEST_F(ColliderMgrTest, OutsidePlayModeNoStateLives) {
    Start(Editor());
    TouchingPair();
    // Planted by hand so that the frame has a state to remove; without it the test would show just
    // that no new state appears.
    Mgr().collision_states.pushCurVal()[L"a"][L"b"].result = CollisionResult::cont;
    Frame(0);
    EXPECT_THAT(States(), IsEmpty());
    EXPECT_THAT(NewNotes(), IsEmpty());
}

TEST_F(ColliderMgrTest, CheckTypesHaveTheirTexts) {
    Start();
    EXPECT_EQ(GetCollisionTypeString(CollisionType::collision_start), L"collision_start");
    EXPECT_EQ(GetCollisionTypeString(CollisionType::colliision_exit), L"colliision_exit");
    EXPECT_EQ(GetCollisionTypeString(CollisionType::collision_continue), L"collision_continue");
    EXPECT_EQ(GetCollisionTypeString(CollisionType::face_collision), L"face_collision");
    // Discards the failures reported so far, so that the list read below holds the one caused by
    // the value 7.
    runner->FailedChecks();
    // A value outside the four types gives an empty text and reports a failed check.
    EXPECT_EQ(GetCollisionTypeString(static_cast<CollisionType>(7)), L"");
    EXPECT_THAT(runner->FailedChecks(), ElementsAre(testing::HasSubstr("iter != cache.end()")));
}

}  // namespace
}  // namespace tdl::test
