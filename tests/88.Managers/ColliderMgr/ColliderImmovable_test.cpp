#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "00.Core/CoreHelper.h"
#include "00.Core/VNState/SysVars.h"
#include "81.Components/Tween/CTweenCtrl.h"
#include "88.Managers/ColliderMgr/ColliderTest.h"

namespace tdl::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

class ColliderImmovableTest : public ColliderTest {};

struct Hit {
    const wchar_t* obstacle;
    CoreMath::Vector3<float> overlap;
};

// The correction of the collider object `mover` (whose rectangles are centred on their
// positions) against the immovable colliders it overlaps, and the contacts it records.
TEST_F(ColliderImmovableTest, TheCorrectionPushesAlongTheShallowAxisOfTheDeepestOverlap) {
    struct Case {
        const char* name;
        std::vector<const wchar_t*> lines;
        float amount;
        std::int32_t direction;
        std::vector<Hit> hits;
    };
    const Case cases[] = {
        {"entering from the left",
         {L"colliderRect mover hero 116 16 32 32", L"colliderRect wall walls 126 16 32 32 preventEntry"},
         -22,
         kTileDirectionLeft,
         {{L"wall", {22, 32, 0}}}},
        {"entering from the left with an allowance",
         {L"entryAllowance 4", L"colliderRect mover hero 116 16 32 32",
          L"colliderRect wall walls 126 16 32 32 preventEntry"},
         -18,
         kTileDirectionLeft,
         {{L"wall", {22, 32, 0}}}},
        {"without physics",
         {L"runPhysics false", L"colliderRect mover hero 116 16 32 32",
          L"colliderRect wall walls 126 16 32 32 preventEntry"},
         -22,
         kTileDirectionLeft,
         {{L"wall", {22, 32, 0}}}},
        {"a shallow overlap below",
         {L"colliderRect mover hero 20 22 10 10", L"colliderRect wall walls 10 10 20 20 preventEntry"},
         3,
         kTileDirectionDown,
         {{L"wall", {5, 3, 0}}}},
        {"a shallow overlap above",
         {L"colliderRect mover hero 20 -2 10 10", L"colliderRect wall walls 10 10 20 20 preventEntry"},
         -3,
         kTileDirectionUp,
         {{L"wall", {5, 3, 0}}}},
        {"equal overlaps take x",
         {L"colliderRect mover hero 20 20 10 10", L"colliderRect wall walls 10 10 20 20 preventEntry"},
         5,
         kTileDirectionRight,
         {{L"wall", {5, 5, 0}}}},
        {"only a deeper overlap replaces the choice",
         {L"colliderRect mover hero 16 16 32 32", L"colliderRect wall walls 38 16 32 32 preventEntry",
          L"colliderRect post walls -3 -4 16 12 preventEntry"},
         -10,
         kTileDirectionLeft,
         {{L"wall", {10, 32, 0}}, {L"post", {5, 2, 0}}}},
        {"a shared edge is a contact without correction",
         {L"colliderRect mover hero 16 16 32 32", L"colliderRect wall walls 37 3 10 6 preventEntry"},
         0,
         kTileDirectionNone,
         {{L"wall", {0, 6, 0}}}},
        {"colliders that do not prevent entry, or of another shape",
         {L"colliderRect mover hero 16 16 32 32", L"colliderRect wall walls 16 16 32 32", L"empty p 16 16 0",
          L"addColliderSphere p walls 0 0 0 20 preventEntry"},
         0,
         kTileDirectionNone,
         {}},
        {"the mover itself", {L"colliderRect mover hero 16 16 32 32 preventEntry"}, 0, kTileDirectionNone, {}},
        {"spheres meet without correction",
         {L"empty m 0 0 0", L"addColliderSphere m mover hero 0 0 0 10", L"empty p 30 0 0",
          L"addColliderSphere p walls 0 0 0 20 preventEntry"},
         0,
         kTileDirectionNone,
         {{L"p_collider", {0, 0, 0}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start();
        for (const wchar_t* line : c.lines) ASSERT_EQ(Line(line), CommandResult::success) << line;
        Frame(0);
        const CColliderMgr::ImmovableCorrection correction = Mgr().GetImmovableCorrection(
            L"mover", Obj(L"mover")->GetAbstractState().GetComponent<CCollider>(), L"vn_screen_space_main");
        EXPECT_EQ(correction.amount, c.amount);
        EXPECT_EQ(correction.direction, c.direction);
        const auto& contacts = Mgr().DetectedCollisions();
        ASSERT_EQ(contacts.size(), c.hits.size());
        for (std::size_t i = 0; i < contacts.size(); ++i) {
            EXPECT_EQ(contacts[i].name_a, L"mover");
            EXPECT_EQ(contacts[i].name_b, c.hits[i].obstacle);
            EXPECT_EQ(contacts[i].overlap, c.hits[i].overlap);
            EXPECT_EQ(contacts[i].screenspace_name, L"vn_screen_space_main");
        }
    }
}

// A move into a wall stops flush with it (or as far inside as the allowance lets it), the
// contact fires the start check, and moving off fires the exit check.
TEST_F(ColliderImmovableTest, AMoveStopsAtAnImmovableWall) {
    struct Case {
        const char* name;
        const wchar_t* allowance;
        float stop;
    };
    const Case cases[] = {{"flush", L"entryAllowance 0", 84}, {"inside by the allowance", L"entryAllowance 4", 88}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start();
        for (const wchar_t* line :
             {c.allowance, L"empty hero 0 0 0", L"addColliderRect hero 0 0 16 16 preventEntry",
              L"colliderRect wall 100 0 16 16 preventEntry", L"onCollisionStart hero wall note start",
              L"onCollisionExit hero wall note exit", L"move hero 200 0 200"}) {
            ASSERT_EQ(Line(line), CommandResult::success) << line;
        }
        NewNotes();
        for (int i = 0; i < 60; ++i) Frame(0);
        EXPECT_EQ(Transform(L"hero").GetXY().x, c.stop);
        EXPECT_THAT(NewNotes(), ElementsAre(L"start"));
        ASSERT_EQ(Line(L"move hero 0 0 100"), CommandResult::success);
        for (int i = 0; i < 30; ++i) Frame(0);
        EXPECT_EQ(Transform(L"hero").GetXY().x, 0);
        EXPECT_THAT(NewNotes(), ElementsAre(L"exit"));
    }
}

// A crate of 16 x 16 standing on a floor, both immovable: its collider's bottom at y 292 on
// the floor's top. Given a lasting speed up, under gravity that stops on y contacts (the
// two tweens in either order, or a jump without end for the gravity), it rises about 50
// units, falls back and lands; stop words that name the landing side end the speed there,
// and the crate rests on the floor. Without them the speed goes on lifting it whenever it
// lands. A jump that ends on landing lands the same way.
TEST_F(ColliderImmovableTest, AJumpUnderGravityLandsAndRestsWhereItsStopWordsSay) {
    constexpr const wchar_t* gravity = L"accelerationy crate 900 stopOnCollisionY";
    struct Case {
        const char* name;
        std::vector<const wchar_t*> atRest;
        std::vector<const wchar_t*> jump;
        bool rests;
    };
    const Case cases[] = {
        {"stopOnCollisionY", {gravity}, {L"speedy crate -300 stopOnCollisionY"}, true},
        {"stopOnCollisionY+", {gravity}, {L"speedy crate -300 stopOnCollisionY+"}, true},
        {"the speed before the gravity", {}, {L"speedy crate -300 stopOnCollisionY", gravity}, true},
        {"stopOnCollisionY-: only a ceiling stops it", {gravity}, {L"speedy crate -300 stopOnCollisionY-"}, false},
        {"no stop words", {gravity}, {L"speedy crate -300"}, false},
        {"gravity by a jump that stops on landing",
         {L"jumpy crate 0 900 none +"},
         {L"speedy crate -300 stopOnCollisionY"},
         true},
        {"a jump that ends on landing", {}, {L"jumpy crate -300 900 +"}, true},
    };
    constexpr float resting = 284;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start();
        for (const wchar_t* line : {L"empty crate 100 284 0", L"addColliderRect crate 0 0 16 16 preventEntry",
                                    L"colliderRect floor 100 308 400 32 preventEntry"}) {
            ASSERT_EQ(Line(line), CommandResult::success) << line;
        }
        for (const wchar_t* line : c.atRest) ASSERT_EQ(Line(line), CommandResult::success) << line;
        const auto y = [] { return Obj(L"crate")->GetAbstractState().GetComponent<CTransform>().GetXY().y; };
        for (int i = 0; i < 20; ++i) Frame(0);
        EXPECT_NEAR(y(), resting, 1) << "at rest";
        for (const wchar_t* line : c.jump) ASSERT_EQ(Line(line), CommandResult::success) << line;
        std::vector<float> path;
        for (int i = 0; i < 600; ++i) {
            Frame(0);
            path.push_back(y());
        }
        EXPECT_LT(*std::min_element(path.begin(), path.end()), resting - 40) << "it rose";
        const bool speedRuns =
            Obj(L"crate")->GetAbstractState().GetComponent<CTweenCtrl>().HasTweenOfTypes({TweenType::SpeedY});
        EXPECT_EQ(speedRuns, !c.rests);
        // Over the last 2 s (400 frames of 5 ms) it lifts off again unless it rests.
        const auto last = path.end() - 400;
        const auto [low, high] = std::minmax_element(last, path.end());
        if (c.rests) {
            EXPECT_NEAR(*high, resting, 1) << "it rests on the floor";
            EXPECT_EQ(*low, *high) << "and stays";
        } else {
            EXPECT_LT(*low, resting - 40) << "it jumps again";
        }
    }
}

}  // namespace
}  // namespace tdl::test
