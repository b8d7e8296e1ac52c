/*
 * Runs small worlds of colliders through single engine frames and compares what the collision pass
 * did with tables of cases. A case starts the engine afresh, builds its objects with script lines,
 * registers checks whose commands are `note` lines, then steps frames: `Frame(0)` has no fixed
 * step, `Frame(1)` exactly one. The outcome is read from the notes the checks wrote, the pair
 * states and the contacts of the latest pass. Pair states carry over from one frame to the next,
 * so the order of frames within a case is part of what is tested.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <functional>

#include "00.Core/CoreHelper.h"
#include "00.Core/VNState/SysVars.h"
#include "80.Obj/Sprite/TileSprite/NTileSprite.h"
#include "81.Components/Location/CLocation.h"
#include "81.Components/TileConfiguration/CTileConfiguration.h"
#include "88.Managers/ColliderMgr/ColliderTest.h"

namespace tdl::test {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;
using R = CollisionResult;

// Inside this class `Run` hides the inherited function of that name. `Start` belongs to the base,
// so it still reaches the inherited one.
class CollisionPassTest : public ColliderTest {
protected:
    // The result of the pair's state, or nothing when it has none.
    static std::optional<R> Result(const wchar_t* outer, const wchar_t* inner) {
        // `State` gives null for a pair that is not held, so the optional keeps two endings apart:
        // `R::none` for a pair still held after its exit, and no value once its entry is gone.
        const CColliderMgr::CollisionState* state = State(outer, inner);
        return state ? std::optional<R>(state->result) : std::nullopt;
    }
    static std::vector<tstring> Members() {
        std::vector<tstring> names;
        for (const auto& obj : Mgr().ColliderObjs()) names.push_back(obj->getName());
        return names;
    }
    // A failed ASSERT returns from this helper only: the remaining lines are skipped, but the
    // calling test goes on with a half-built world.
    static void Run(std::initializer_list<const wchar_t*> lines) {
        for (const wchar_t* line : lines) ASSERT_EQ(Line(line), CommandResult::success) << line;
    }
};

// Two objects meeting and parting, frame by frame: the start and exit checks fire in every
// frame's pass, the continue check only in a frame with a fixed update, and a pair apart for
// a whole frame is forgotten.
TEST_F(CollisionPassTest, APairGoesThroughStartContinueExitAndIsForgotten) {
    // `outer` and `inner` are the keys of the pair's state, so they name the objects that carry
    // the colliders. For the spheres that is `pa_collider`, not `pa`, while `part` moves the
    // parent `pb` and relies on its collider following.
    struct Case {
        const char* name;
        std::vector<const wchar_t*> setup;
        const wchar_t* outer;
        const wchar_t* inner;
        std::function<void()> part;
    };
    // The rectangles overlap by 2 in x (10 - 8). The spheres start 50 apart (30 and 40 along the
    // axes), exactly 20 + 30; one unit more in x gives 31² + 40² = 2561, over 50² = 2500, so they
    // part.
    const Case cases[] = {
        {"rectangles",
         {L"colliderRect a ga 0 0 10 10", L"colliderRect b gb 8 0 10 10"},
         L"a",
         L"b",
         [] { MoveTo(L"b", 100, 0); }},
        {"spheres touching at the sum of their radii",
         {L"empty pa 0 0 0", L"addColliderSphere pa ga 0 0 0 20", L"empty pb 30 40 0",
          L"addColliderSphere pb gb 0 0 0 30"},
         L"pa_collider",
         L"pb_collider",
         [] { MoveTo(L"pb", 31, 40); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start();
        for (const wchar_t* line : c.setup) ASSERT_EQ(Line(line), CommandResult::success) << line;
        Run({L"onCollisionStart ga gb note start", L"onCollisionCont ga gb note cont",
             L"onCollisionExit ga gb note exit"});
        // Moves the read position past whatever was noted so far, so the next read holds the
        // coming frame's notes alone.
        NewNotes();
        Frame(0);
        EXPECT_THAT(NewNotes(), ElementsAre(L"start"));
        EXPECT_EQ(Result(c.outer, c.inner), R::start);
        Frame(0);
        EXPECT_THAT(NewNotes(), IsEmpty());
        EXPECT_EQ(Result(c.outer, c.inner), R::cont);
        Frame(1);
        EXPECT_THAT(NewNotes(), ElementsAre(L"cont"));
        EXPECT_EQ(Result(c.outer, c.inner), R::cont);
        c.part();
        Frame(0);
        EXPECT_THAT(NewNotes(), ElementsAre(L"exit"));
        EXPECT_EQ(Result(c.outer, c.inner), R::exit);
        // One frame after the exit the entry is still held, as `none`; the frame after that
        // removes it.
        Frame(0);
        EXPECT_EQ(Result(c.outer, c.inner), R::none);
        Frame(0);
        EXPECT_FALSE(Result(c.outer, c.inner));
        // The outer map has to be empty too: an empty inner map left under the outer name would go
        // unnoticed by `Result`.
        EXPECT_THAT(States(), IsEmpty());
        EXPECT_THAT(NewNotes(), IsEmpty());
    }
}

TEST_F(CollisionPassTest, WhichPairsTouch) {
    struct Contact {
        const wchar_t* a;
        const wchar_t* b;
        Vec3 overlap;
    };
    struct Case {
        const char* name;
        std::function<void()> world;
        std::vector<Contact> contacts;
    };
    // The limit counts as touching: a shared edge gives an overlap of 0 on that axis, and spheres
    // at exactly the sum of their radii are a contact. For rectangles the overlap is the length
    // shared on x and on y; for the spheres and tiles here it is zero.
    const Case cases[] = {
        {"rectangles sharing an edge",
         [] {
             Run({L"colliderRect a ga 0 0 10 10", L"colliderRect b gb 10 0 10 10"});
         },
         {{L"a", L"b", {0, 10, 0}}}},
        {"overlapping rectangles",
         [] {
             // Both cover 7 to 10 in x and 2 to 10 in y, hence 3 and 8.
             Run({L"colliderRect a ga 0 0 10 10", L"colliderRect b gb 7 2 10 10"});
         },
         {{L"a", L"b", {3, 8, 0}}}},
        {"a rectangle and a sphere",
         [] {
             // The sphere's centre lies at the rectangle's own position, yet there is no contact:
             // a rectangle and a sphere are not paired.
             Run({L"colliderRect a ga 0 0 10 10", L"empty p 0 0 0", L"addColliderSphere p gb 0 0 0 10"});
         },
         {}},
        {"rectangles in one column, apart",
         [] {
             // They share 5 in x, but y leaves a gap of 1 between 10 and 11, and one axis is not
             // enough. The next case swaps the axes.
             Run({L"colliderRect a ga 0 0 10 10", L"colliderRect b gb 5 11 10 10"});
         },
         {}},
        {"rectangles in one row, apart",
         [] {
             Run({L"colliderRect a ga 0 0 10 10", L"colliderRect b gb 11 5 10 10"});
         },
         {}},
        {"three rectangles, in the order of their pairs",
         [] {
             // b spans 5 to 15 and c 8 to 18, so they share 7 in x, and 8 in y. No check names
             // `gc`, yet its pairs are reported: once a check exists, detection is not limited to
             // the groups it names.
             Run({L"colliderRect a ga 0 0 10 10", L"colliderRect b gb 5 0 10 10", L"colliderRect c gc 8 2 10 10"});
         },
         {{L"a", L"b", {5, 10, 0}}, {L"a", L"c", {2, 8, 0}}, {L"b", L"c", {7, 8, 0}}}},
        {"spheres at the sum of their radii",
         [] {
             Run({L"empty p 0 0 0", L"addColliderSphere p ga 0 0 0 10", L"empty q 0 20 0",
                  L"addColliderSphere q gb 0 0 0 10"});
         },
         {{L"p_collider", L"q_collider", {0, 0, 0}}}},
        {"one group",
         [] {
             // These share 8 in x, so it is the common group that keeps them from being a pair.
             Run({L"colliderRect a ga 0 0 10 10", L"colliderRect b ga 2 0 10 10"});
         },
         {}},
        {"tile colliders on one tile",
         [] {
             WalkArea({16, 16}, 4);
             Run({L"colliderTile t1 ga 3 4", L"colliderTile t2 gb 3 4"});
         },
         {{L"t1", L"t2", {0, 0, 0}}}},
        {"tile colliders on neighbouring tiles",
         [] {
             WalkArea({16, 16}, 4);
             Run({L"colliderTile t1 ga 3 4", L"colliderTile t2 gb 3 5"});
         },
         {}},
        {"other screen spaces",
         [] {
             Run({L"colliderRect a ga 0 0 10 10", L"colliderRect b gb 2 0 10 10"});
             // The rectangles still share 8 in x; the screen space name, changed directly in the
             // location data, is what separates them.
             Obj(L"b")->GetAbstractState().GetComponent<CLocation>().EditData().screenspace_name = L"elsewhere";
         },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start();
        c.world();
        // Without a check the pass detects nothing, so one is registered even though its note is
        // not read here.
        Run({L"onCollisionStart ga gb note x"});
        Frame(0);
        const auto& found = Mgr().DetectedCollisions();
        // The loop below indexes `c.contacts` by the number found, so a mismatch has to end the
        // test here.
        ASSERT_EQ(found.size(), c.contacts.size());
        for (std::size_t i = 0; i < found.size(); ++i) {
            EXPECT_EQ(found[i].name_a, c.contacts[i].a);
            EXPECT_EQ(found[i].name_b, c.contacts[i].b);
            EXPECT_EQ(found[i].overlap, c.contacts[i].overlap);
        }
    }
}

// The filter keeps the colliders within its squared distance (x and y only, in double) of
// its object; a filter whose object is gone is dropped at the line.
TEST_F(CollisionPassTest, TheFilterKeepsTheCollidersNearItsObject) {
    struct Case {
        const char* name;
        const wchar_t* filterObject;
        std::int32_t distanceSquared;
        std::vector<tstring> members;
    };
    // Squared distances from `f` at the origin: near 2, edge 36 + 64 = 100 (kept, so the limit is
    // inclusive), beyond 36 + 81 = 117. 46340² = 2147395600 is still under INT_MAX, while 50000² =
    // 2500000000 is over it and would not fit in 32 signed bits.
    const Case cases[] = {
        {"at and beyond the distance", L"f", 100, {L"near", L"edge"}},
        {"squares past 32 bits", L"f", INT_MAX, {L"near", L"edge", L"beyond", L"far", L"atLimit"}},
        {"no such object", L"ghost", 100, {L"near", L"edge", L"beyond", L"far", L"atLimit", L"outside"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start();
        Run({L"empty f 0 0 0", L"colliderRect near g1 1 1 2 2", L"colliderRect edge g1 6 8 2 2",
             L"colliderRect beyond g1 6 9 2 2", L"colliderRect far g1 40000 0 2 2",
             L"colliderRect atLimit g1 46340 0 2 2", L"colliderRect outside g1 50000 0 2 2"});
        // x and y stay as they were; the third value, 500, would put `edge` far past the limit of
        // 100 if it were counted.
        Transform(L"edge").SetXYR({6, 8, 500});
        CoreHelper::SysVars().collision_filter_from_obj.setCurVal({c.filterObject, c.distanceSquared, true});
        Frame(0);
        EXPECT_EQ(Members(), c.members);
    }
    // Read after the loop, so it sees what the `ghost` case left: the filter is back at its
    // default value.
    EXPECT_EQ(CoreHelper::SysVars().collision_filter_from_obj.getCurVal(true), SysVars::DistanceFilterObj{});
}

// Each run takes away one condition: the first has a matching check but physics off, the second
// has physics on but its only check cleared again.
TEST_F(CollisionPassTest, NothingIsDetectedWithoutPhysicsOrWithoutChecks) {
    for (const bool physics : {false, true}) {
        SCOPED_TRACE(physics ? "no check" : "physics off");
        Start();
        Run({L"colliderRect a ga 0 0 10 10", L"colliderRect b gb 2 0 10 10"});
        if (physics) {
            Run({L"onCollisionStart gx gy note x"});
            Mgr().ClearCollisionChecks();
        } else {
            Run({L"runPhysics false", L"onCollisionStart ga gb note x"});
        }
        // Includes a fixed step, so the fixed update gets its chance to detect the pair as well.
        Frame(1);
        EXPECT_THAT(Mgr().DetectedCollisions(), IsEmpty());
        EXPECT_THAT(States(), IsEmpty());
        EXPECT_THAT(NewNotes(), IsEmpty());
        // The colliders are still gathered in both runs; it is the pairing that stops.
        EXPECT_THAT(Members(), ElementsAre(L"a", L"b"));
    }
}

// The command of a check is a format of the pair (the object of the check's first group
// first), their positions and the overlap; the checks of a pair run after the pass, on the
// parser of their screen space, in the order they were registered.
TEST_F(CollisionPassTest, TheCommandsNameThePairInTheCheckGroupsOrder) {
    Start();
    Run({L"colliderRect a ga 0 0 10 10", L"colliderRect b gb 8 1 10 10",
         L"onCollisionStart gb ga \"note ba {0} {1} {2} {3} {5} {6} {8} {9}\"",
         L"onCollisionStart ga gb \"note ab {}\"", L"onCollisionExit ga gb \"note exit {oops\""});
    Messages();
    Frame(0);
    // The first check lists `gb` first, so {0} is b although a was made first. b stands at 8 1 and
    // a at 0 0, and they share 10 - 8 = 2 in x and 10 - 1 = 9 in y. The plain {} takes the first
    // argument, which is a for the second check.
    EXPECT_THAT(NewNotes(), ElementsAre(L"ba \"b\" \"a\" 8 1 0 0 2 9", L"ab \"a\""));
    MoveTo(L"b", 50, 0);
    Frame(0);
    // A command that cannot be formatted is still run, with its text unchanged, and a message
    // reports it.
    EXPECT_THAT(NewNotes(), ElementsAre(L"exit {oops"));
    EXPECT_THAT(Messages(), Contains(L"could not format: 'note exit {oops'"));
}

TEST_F(CollisionPassTest, AConditionMustPrintAsTrue) {
    struct Case {
        const char* name;
        const wchar_t* condition;
        bool fires;
    };
    // A condition is not judged by truthiness: a non-zero number and a non-empty text both keep
    // the check from firing.
    const Case cases[] = {{"true", L"1 == 1", true}, {"a number", L"1", false}, {"a text", L"\"yes\"", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start();
        Run({L"colliderRect a ga 0 0 10 10", L"colliderRect b gb 2 0 10 10"});
        ASSERT_TRUE(Mgr().AddCollisionCheck(L"ga", L"gb", CollisionType::collision_start, L"note fired", c.condition));
        Frame(0);
        EXPECT_EQ(NewNotes(), c.fires ? std::vector<std::wstring>{L"fired"} : std::vector<std::wstring>{});
    }
}

TEST_F(CollisionPassTest, ChecksFireOnlyInTheScreenSpaceOfBothTheContactAndTheCheck) {
    struct Case {
        const char* name;
        bool checkInOtherSpace;
        bool contactInOtherSpace;
    };
    const Case cases[] = {
        {"the check registered elsewhere", true, false},
        {"the current screen space another one", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start();
        Run({L"colliderRect a ga 0 0 10 10", L"colliderRect b gb 2 0 10 10"});
        // A check belongs to the screen space that is current when it is registered, so `menu` is
        // opened before the line and closed right after it.
        if (c.checkInOtherSpace) Run({L"screenSpaceStart menu"});
        Run({L"onCollisionStart ga gb note fired"});
        if (c.checkInOtherSpace) Run({L"screenSpaceFin menu"});
        // `menu` stays open through the frame below, although the objects and the check were made
        // outside it.
        if (c.contactInOtherSpace) Run({L"screenSpaceStart menu"});
        Frame(0);
        EXPECT_THAT(NewNotes(), IsEmpty());
        // The pair is detected and its state advances all the same; only the check's command is
        // held back.
        EXPECT_EQ(Result(L"a", L"b"), R::start);
    }
}

TEST_F(CollisionPassTest, FaceChecksFireForANeighbourFacingTheFirstObject) {
    struct Case {
        const char* name;
        const wchar_t* side;
        CoreMath::Vector2<int> neighbour;
        std::int32_t facing;
        std::vector<std::wstring> notes;
    };
    constexpr std::int32_t kLeft = kTileDirectionLeft;
    constexpr std::int32_t kRight = kTileDirectionRight;
    constexpr std::int32_t kUp = kTileDirectionUp;
    constexpr std::int32_t kDown = kTileDirectionDown;
    // Two things must hold: b stands on the tile next to a on the side asked for, and b faces back
    // towards a. y grows downwards, so {5, 6} is below {5, 5}, and {4, 6} fails for `left` because
    // it is one row off.
    const Case cases[] = {
        {"left of it facing right", L"left", {4, 5}, kRight, {L"face \"a\" \"b\" 5 5 4 5"}},
        {"left of it facing left", L"left", {4, 5}, kLeft, {}},
        {"below the left tile", L"left", {4, 6}, kRight, {}},
        {"right of it facing left", L"right", {6, 5}, kLeft, {L"face \"a\" \"b\" 5 5 6 5"}},
        {"below it facing up", L"down", {5, 6}, kUp, {L"face \"a\" \"b\" 5 5 5 6"}},
        {"above it facing down", L"up", {5, 4}, kDown, {L"face \"a\" \"b\" 5 5 5 4"}},
        {"above it facing down, asked for below", L"down", {5, 4}, kDown, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start();
        WalkArea({16, 16});
        // `a` faces down in each case and still gets its notes for left, right and up, so its own
        // direction does not matter.
        TileObject(L"a", L"ga", {5, 5}, kDown);
        TileObject(L"b", L"gb", c.neighbour, c.facing);
        // The temporary string lives until the end of this full expression, so the pointer from
        // `c_str()` stays valid while `Run` reads it.
        Run({(std::wstring(L"onFaceCollision ga gb ") + c.side + L" \"note face {0} {1} {2} {3} {5} {6}\"").c_str()});
        NewNotes();
        // Both passes of a frame with a fixed update fire it; one command of a name is queued.
        Frame(1);
        EXPECT_EQ(NewNotes(), c.notes);
    }
}

// A collider that cannot take part is reported and left out; the other pairs keep touching
// instead of all parting at once.
TEST_F(CollisionPassTest, ABadColliderIsLeftOutAndTheOthersKeepTheirContacts) {
    struct Case {
        const char* name;
        std::function<void()> spoil;
        const char* check;
    };
    const Case cases[] = {
        {"a tile collider that does not judge tiles",
         [] {
             WalkArea({16, 16});
             auto obj = std::make_shared<NTileSprite>(L"bad");
             ASSERT_TRUE(CObjMgr::GetInstance().AddToEntities(obj));
             ASSERT_EQ(Line(L"addColliderTile bad gx"), CommandResult::success);
             // Clears the accepted kinds, `tile_overlap` among them, which the pass demands of a
             // tile collider.
             Collider(L"bad").accept_collision_type = 0;
         },
         "info.accept_collision_type == JudgeCollisionType::tile_overlap"},
        {"a tile collider on an object without tiles",
         [] {
             Run({L"colliderRect bad gx 0 0 4 4"});
             // Turns a working rectangle into a tile collider in place; its object has no
             // `CTileConfiguration` to give a tile.
             CCollider::Data& data = Collider(L"bad");
             data.shape = ColliderType::rect_tile;
             data.accept_collision_type = static_cast<std::int32_t>(JudgeCollisionType::tile_overlap);
         },
         "collider.GetContainer()->HasComponent<CTileConfiguration>()"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start();
        // `bad` is made before a and b, so a pass that stopped at it would never get to their
        // pair.
        c.spoil();
        Run({L"colliderRect a ga 0 0 10 10", L"colliderRect b gb 2 0 10 10", L"onCollisionStart ga gb note start",
             L"onCollisionExit ga gb note exit"});
        runner->FailedChecks();
        Frame(0);
        Frame(1);
        // An `exit` among the notes would mean that the bad collider had cut a pass short and the
        // pair was taken as parted.
        EXPECT_THAT(NewNotes(), ElementsAre(L"start"));
        EXPECT_EQ(Result(L"a", L"b"), R::cont);
        // `check` is the failed condition's source text, so rewording that condition in the engine
        // means changing the case too.
        EXPECT_THAT(runner->FailedChecks(), Contains(testing::HasSubstr(c.check)));
    }
}

}  // namespace
}  // namespace tdl::test
