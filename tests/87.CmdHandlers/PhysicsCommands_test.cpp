/*
 * Plays single script lines for colliders, collision checks and physics settings, and compares
 * what they leave behind: the command's result, its messages, the objects in the scene, the
 * collider data and the manager's list of checks. Most tests are tables whose cases each begin
 * with Start(), so that objects, groups and checks of one case do not count in the next. Lines
 * that work with tiles need WalkArea first, since the tile size comes from it. Messages() is
 * called once before the tested line where the setup may have left messages, and again after it to
 * read what the line itself said.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "80.Obj/Sprite/TileSprite/NTileSprite.h"
#include "81.Components/TileConfiguration/CTileConfiguration.h"
#include "88.Managers/ColliderMgr/ColliderTest.h"

namespace tdl::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::UnorderedElementsAre;
using Vec3 = CoreMath::Vector3<float>;
using Size = CoreMath::Vector2<int>;

// Adds to the collider fixture a way to place a tile image and a way to read a collider's group by
// name.
class PhysicsCommandsTest : public ColliderTest {
protected:
    // The tile image `name` on tile (0, 0), offset from the tile's centre, in the scene.
    static void TileImage(const wchar_t* name, Size offset) {
        auto obj = std::make_shared<NTileSprite>(name);
        // The offset is set before the object joins the scene, so a collider line played
        // afterwards finds it in place.
        obj->GetState(NStateGetMethod::PUSH).GetComponent<CTileConfiguration>().offset_from_tile_center = offset;
        EXPECT_TRUE(CObjMgr::GetInstance().AddToEntities(obj));
    }
    // A collider keeps its group as a number; the manager holds the names, so the expected name
    // can only be compared after asking it.
    static tstring GroupName(const wchar_t* collider) {
        return Mgr().GetCollisionGroupName(static_cast<std::int32_t>(Collider(collider).group_id));
    }
};

// What a line made: the collider object it names, where it stands and what it collides as.
struct Made {
    const wchar_t* name;
    // The parent is `vn_root` for a free rectangle and `floor`, the walk area's layer, for a tile
    // collider.
    const wchar_t* parent;
    // For a collider on an object this is the position from the line plus half the parent's
    // picture, if it has one.
    Vec3 xyr;
    ColliderType shape;
    // Stays {0, 0} for a sphere, which is measured by its radius alone; the rectangles and tiles
    // have a radius of 0.
    Size size;
    float radius;
    // When the line gives no group this is the parent's name for an added collider and the
    // collider's own name for a free one.
    const wchar_t* group;
    bool preventEntry;
};

// Each case runs its setup, then one line, and compares the whole collider with a Made, so fields
// the line does not mention are checked for their defaults too.
TEST_F(PhysicsCommandsTest, ColliderObjectsAreMadeWhereAndAsTheLineSays) {
    struct Case {
        const char* name;
        std::vector<std::wstring> setup;
        std::wstring line;
        Made made;
    };
    // The picture case expects 10 + 32 = 42 and 20 + 48 = 68, which takes hero.png to be 64 by 96.
    // A tile's position is its index times the tile size: tile (3, 4) of 32 by 16 pixels stands at
    // (96, 64). For tile 99999999 the x is 3199999968, more than a signed 32-bit integer holds,
    // hence the LL in the expected value: a product of plain ints would overflow.
    const Case cases[] = {
        {"a rectangle on an object without a picture",
         {L"empty hero 0 0 0"},
         L"addColliderRect hero 10 20 32 48",
         {L"hero_collider", L"hero", {10, 20, 0}, ColliderType::rect, {32, 48}, 0, L"hero", false}},
        {"half the parent's picture moves it",
         {L"cg hero hero.png 0 0 0"},
         L"addColliderRect hero 10 20 32 48",
         {L"hero_collider", L"hero", {42, 68, 0}, ColliderType::rect, {32, 48}, 0, L"hero", false}},
        {"a group",
         {L"empty hero 0 0 0"},
         L"addColliderRect hero walls 0 0 16 16",
         {L"hero_collider", L"hero", {0, 0, 0}, ColliderType::rect, {16, 16}, 0, L"walls", false}},
        {"a name, a group and preventEntry",
         {L"empty hero 0 0 0"},
         L"addColliderRect hero feet walls 0 0 16 16 preventEntry",
         {L"feet", L"hero", {0, 0, 0}, ColliderType::rect, {16, 16}, 0, L"walls", true}},
        {"preventEntry counts only last",
         {L"empty hero 0 0 0"},
         L"addColliderRect hero feet walls 0 0 16 16 preventEntry x",
         {L"feet", L"hero", {0, 0, 0}, ColliderType::rect, {16, 16}, 0, L"walls", false}},
        {"sizes are cut to whole numbers",
         {L"empty hero 0 0 0"},
         L"addColliderRect hero 0 0 32.9 8",
         {L"hero_collider", L"hero", {0, 0, 0}, ColliderType::rect, {32, 8}, 0, L"hero", false}},
        {"a sphere with a depth",
         {L"empty hero 0 0 0"},
         L"addColliderSphere hero 5 6 2 10",
         {L"hero_collider", L"hero", {5, 6, 2}, ColliderType::sphere, {0, 0}, 10, L"hero", false}},
        {"a free collider",
         {},
         L"colliderRect box walls 1 2 3 4 preventEntry",
         {L"box", L"vn_root", {1, 2, 0}, ColliderType::rect, {3, 4}, 0, L"walls", true}},
        {"a free collider's group is its name",
         {},
         L"colliderRect box 1 2 3 4",
         {L"box", L"vn_root", {1, 2, 0}, ColliderType::rect, {3, 4}, 0, L"box", false}},
        {"a tile of the walk area",
         {},
         L"colliderTile box 3 4",
         {L"box", L"floor", {96, 64, 0}, ColliderType::rect_tile, {32, 16}, 0, L"box", false}},
        {"a group given to a tile",
         {},
         L"colliderTile box walls 3 4",
         {L"box", L"floor", {96, 64, 0}, ColliderType::rect_tile, {32, 16}, 0, L"walls", false}},
        {"a tile whose pixels pass 32 bits",
         {},
         L"colliderTile far 99999999 1",
         {L"far",
          L"floor",
          {static_cast<float>(99999999LL * 32), 16, 0},
          ColliderType::rect_tile,
          {32, 16},
          0,
          L"far",
          false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start();
        // Tiles of 32 by 16 pixels, three to a row. The cases without tiles get the walk area as
        // well, which shows that it does not disturb them.
        WalkArea({32, 16}, 3);
        for (const std::wstring& line : c.setup) ASSERT_EQ(Line(line), CommandResult::success) << line;
        // Drops what the setup said, so that the check for no messages below speaks of the tested
        // line alone.
        Messages();
        EXPECT_EQ(Line(c.line), CommandResult::success);
        EXPECT_THAT(Messages(), IsEmpty());
        const Made& m = c.made;
        // Stops here if the object is missing, because the checks that follow dereference it.
        ASSERT_TRUE(Obj(m.name));
        // Spheres and tiles are of this type as well; only the shape in the collider data tells
        // them apart.
        EXPECT_EQ(Obj(m.name)->getNType(), NType::collider_rect);
        EXPECT_EQ(ParentName(m.name), m.parent);
        EXPECT_EQ(Transform(m.name).GetXYR(), m.xyr);
        const CCollider::Data& data = Collider(m.name);
        EXPECT_EQ(data.shape, m.shape);
        EXPECT_EQ(data.size, m.size);
        EXPECT_EQ(data.radius, m.radius);
        // A collider object of its own is placed by its transform, so the offset inside the
        // collider stays zero, unlike that of a tile image, which carries its collider itself.
        EXPECT_EQ(data.rect_offset, Size{});
        EXPECT_EQ(GroupName(m.name), m.group);
        EXPECT_EQ(data.prevent_entry, m.preventEntry);
        EXPECT_TRUE(data.active);
    }
}

// A tile collider covers its tile, knows its tile and judges by tiles.
TEST_F(PhysicsCommandsTest, ATileColliderStandsOnItsTile) {
    Start();
    WalkArea({32, 16}, 3);
    // With tiles of 32 by 16, tile (3, 4) begins at pixel (3 * 32, 4 * 16) = (96, 64).
    ASSERT_EQ(Line(L"colliderTile box 3 4"), CommandResult::success);
    // The collider covers exactly its tile's pixels.
    EXPECT_EQ(Obj(L"box")->GetAbstractState().GetComponent<CCollider>().getCollisionRectWorld().rect,
              (CoreMath::Rect<int>{96, 64, 32, 16}));
    EXPECT_EQ(Obj(L"box")->GetAbstractState().GetComponent<CTileConfiguration>().GetCurrentTileXY(), (Size{3, 4}));
    EXPECT_EQ(Collider(L"box").accept_collision_type, static_cast<std::int32_t>(JudgeCollisionType::tile_overlap));
}

// Here the collider becomes part of the tile image itself and no child object is looked up: the
// data is read under the name `crate`. The picture's offset is taken back by the opposite rect
// offset, {3, -5} against {-3, 5}, so that the collider lies on the tile and not on the shifted
// picture.
TEST_F(PhysicsCommandsTest, ATileObjectTakesATileColliderAgainstItsOffset) {
    Start();
    // No row length is given, so there is a walk area with a tile size but no tile layer;
    // addColliderTile needs no more than that.
    WalkArea({32, 16});
    TileImage(L"crate", {3, -5});
    ASSERT_EQ(Line(L"addColliderTile crate walls"), CommandResult::success);
    const CCollider::Data& data = Collider(L"crate");
    EXPECT_EQ(data.shape, ColliderType::rect_tile);
    EXPECT_EQ(data.size, (Size{32, 16}));
    EXPECT_EQ(data.rect_offset, (Size{-3, 5}));
    EXPECT_EQ(data.accept_collision_type, static_cast<std::int32_t>(JudgeCollisionType::tile_overlap));
    EXPECT_EQ(GroupName(L"crate"), L"walls");
    // A second line on the same object is accepted, and without a group the object's own name
    // replaces `walls`.
    ASSERT_EQ(Line(L"addColliderTile crate"), CommandResult::success);
    EXPECT_EQ(GroupName(L"crate"), L"crate");
}

TEST_F(PhysicsCommandsTest, ATileLayerGetsOneColliderPerUsedTileUnderFreeNames) {
    struct Case {
        const char* name;
        // Whether an object called `wall1` exists before the line is played.
        bool wall1Taken;
        std::vector<std::pair<const wchar_t*, Size>> made;
    };
    // A taken number is passed over, not reused or counted against the tiles: with `wall1` in use
    // the three tiles get 0, 2 and 3.
    const Case cases[] = {
        {"numbered from 0", false, {{L"wall0", {1, 0}}, {L"wall1", {2, 0}}, {L"wall2", {1, 1}}}},
        {"a taken name is skipped", true, {{L"wall0", {1, 0}}, {L"wall2", {2, 0}}, {L"wall3", {1, 1}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start();
        // Read three to a row, the values at index 1, 2 and 4 are not 0 and lie on tiles (1, 0),
        // (2, 0) and (1, 1). The two tiles with the same value 5 still get a collider each.
        WalkArea({32, 16}, 3, {0, 5, 5, 0, 7});
        if (c.wall1Taken) ASSERT_EQ(Line(L"empty wall1 0 0 0"), CommandResult::success);
        EXPECT_EQ(Line(L"addColliderTileLayer floor wall"), CommandResult::success);
        EXPECT_THAT(Messages(), IsEmpty());
        for (const auto& [name, tile] : c.made) {
            ASSERT_TRUE(Obj(name)) << name;
            EXPECT_EQ(Obj(name)->GetAbstractState().GetComponent<CTileConfiguration>().GetCurrentTileXY(), tile);
            EXPECT_EQ(ParentName(name), L"floor");
            // The group is the name from the line without the number, so one check can cover the
            // whole layer.
            EXPECT_EQ(GroupName(name), L"wall");
        }
    }
}

// Besides the result and the exact messages, each case compares the number of objects and the list
// of checks, so a line that fails halfway and leaves something behind is caught.
TEST_F(PhysicsCommandsTest, RefusedLinesChangeNothingAndSayWhy) {
    struct Case {
        const char* name;
        // Builds the scene in which the line has to fail; it runs after Start() and before the
        // objects are counted.
        std::function<void()> world;
        std::wstring line;
        CommandResult result;
        std::vector<std::wstring> messages;
    };
    const auto hero = [] { ASSERT_EQ(Line(L"empty hero 0 0 0"), CommandResult::success); };
    const auto heroWithCollider = [] {
        ASSERT_EQ(Line(L"empty hero 0 0 0"), CommandResult::success);
        ASSERT_EQ(Line(L"addColliderRect hero 0 0 8 8"), CommandResult::success);
    };
    // A layer with one used tile, so that the lines played on it have a walk area and fail for the
    // token or the name they give.
    const auto tileLayer = [] { WalkArea({32, 16}, 3, {1}); };
    const auto modelWalkArea = [] { WalkArea({32, 16}); };
    // A layer called `floor` does exist here, but the walk area is still the model's. The line is
    // refused for the walk area and not for the name.
    const auto layerOnModel = [] {
        WalkArea({32, 16});
        ASSERT_TRUE(CObjMgr::GetInstance().AddToEntities(std::make_shared<TestTileLayer>(L"floor")));
    };
    // Two kinds of refusal: `invalid_tokens` repeats the whole line after the command's name,
    // while `failed` means the tokens were read and the command itself gives the reason. The word
    // `TRUE` is refused because runPhysics compares it with case.
    const Case cases[] = {
        {"no parent",
         [] {},
         L"addColliderRect ghost 0 0 8 8",
         CommandResult::failed,
         {L"parent: ghost does not exist"}},
        {"a second collider of that name",
         heroWithCollider,
         L"addColliderRect hero 0 0 8 8",
         CommandResult::failed,
         {L"collider with name: hero_collider already exists."}},
        {"a word for a size",
         hero,
         L"addColliderRect hero 0 0 8 x",
         CommandResult::invalid_tokens,
         {L"Command: addColliderRect error. invalid tokens: addColliderRect hero 0 0 8 x"}},
        {"a free collider missing its height",
         [] {},
         L"colliderRect box walls 1 2 3",
         CommandResult::invalid_tokens,
         {L"Command: colliderRect error. invalid tokens: colliderRect box walls 1 2 3"}},
        {"a sphere's word for a radius",
         hero,
         L"addColliderSphere hero 0 0 0 big",
         CommandResult::invalid_tokens,
         {L"Command: addColliderSphere error. invalid tokens: addColliderSphere hero 0 0 0 big"}},
        {"a tile without walk area",
         [] {},
         L"colliderTile box 3 4",
         CommandResult::failed,
         {L"walk area does not exist"}},
        {"a tile on a model's walk area",
         modelWalkArea,
         L"colliderTile box 3 4",
         CommandResult::failed,
         {L"walk area does not exist"}},
        {"a word for a tile",
         tileLayer,
         L"colliderTile box walls 3 y",
         CommandResult::invalid_tokens,
         {L"Command: colliderTile error. invalid tokens: colliderTile box walls 3 y"}},
        {"a layer on a model's walk area",
         layerOnModel,
         L"addColliderTileLayer floor wall",
         CommandResult::failed,
         {L"walk area does not exist"}},
        {"no such layer",
         tileLayer,
         L"addColliderTileLayer ghost wall",
         CommandResult::failed,
         {L"name: ghost does not exist or is not a tilemap_layer"}},
        {"no such tile object",
         modelWalkArea,
         L"addColliderTile ghost",
         CommandResult::failed,
         {L"name: ghost does not exist or is not a tilemap_cg"}},
        {"a check between one group",
         [] {},
         L"onCollisionStart a a note x",
         CommandResult::failed,
         {L"invalid parameters"}},
        {"a check without a group",
         [] {},
         L"onCollisionExit \"\" b note x",
         CommandResult::failed,
         {L"invalid parameters"}},
        {"a face check without a side",
         [] {},
         L"onFaceCollision a b note x",
         CommandResult::invalid_tokens,
         {L"Command: onFaceCollision error. invalid tokens: onFaceCollision a b note x"}},
        {"physics by another word",
         [] {},
         L"runPhysics TRUE",
         CommandResult::invalid_tokens,
         {L"Command: runPhysics error. invalid tokens: runPhysics TRUE"}},
        {"an allowance by a word",
         [] {},
         L"entryAllowance far",
         CommandResult::invalid_tokens,
         {L"Command: entryAllowance error. invalid tokens: entryAllowance far"}},
        {"no object to clear",
         [] {},
         L"clearChildColliders ghost",
         CommandResult::failed,
         {L"target: ghost does not exist"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start();
        c.world();
        Messages();
        // Counted after the scene is built, so its own objects are not taken for ones the refused
        // line made.
        const std::size_t objects = getObjsWithNType(NType::all).size();
        EXPECT_EQ(Line(c.line), c.result);
        EXPECT_EQ(Messages(), c.messages);
        EXPECT_EQ(getObjsWithNType(NType::all).size(), objects);
        EXPECT_THAT(Mgr().collision_checks.getCurVal(true), IsEmpty());
    }
}

// An empty group is reported but does not stop the collider from being made, in contrast to a
// check line, which fails on one.
TEST_F(PhysicsCommandsTest, AnEmptyGroupNameIsGroupZero) {
    Start();
    // The quoted empty token still takes the group's place, so 1 2 3 4 remain position and size.
    EXPECT_EQ(Line(L"colliderRect box \"\" 1 2 3 4"), CommandResult::success);
    EXPECT_THAT(Messages(), ElementsAre(L"collision_group_name is empty"));
    EXPECT_EQ(Collider(L"box").group_id, 0u);
}

// Check lines only register here; no frame is played, so the commands are compared as stored, with
// `{}` still unfilled.
TEST_F(PhysicsCommandsTest, CheckLinesRegisterTheirGroupsTypeCommandAndCondition) {
    struct Case {
        const char* name;
        std::wstring line;
        CollisionType type;
        // Left is 1 and up is 3. The set is empty for the checks that are not about faces.
        std::unordered_set<int> directions;
        const wchar_t* condition;
        const wchar_t* command;
    };
    // The sides are looked for once each in the order left, right, up, down. In `up left cmd` the
    // place for left has passed when up is read, so `left` already belongs to the command and only
    // 3 is kept. A quoted token after the sides is the condition only if something follows it; as
    // the last token it is the command and the condition stays empty.
    const Case cases[] = {
        {"start", L"onCollisionStart a b \"note {} hit\"", CollisionType::collision_start, {}, L"", L"note {} hit"},
        {"continue", L"onCollisionCont a b note c", CollisionType::collision_continue, {}, L"", L"note c"},
        {"exit", L"onCollisionExit a b note e", CollisionType::colliision_exit, {}, L"", L"note e"},
        {"sides are taken in their order",
         L"onFaceCollision a b up left cmd",
         CollisionType::face_collision,
         {3},
         L"",
         L"left cmd"},
        {"every side",
         L"onFaceCollision a b left right up down run",
         CollisionType::face_collision,
         {1, 2, 3, 4},
         L"",
         L"run"},
        {"a quoted condition",
         L"onFaceCollision a b left \"ready\" run",
         CollisionType::face_collision,
         {1},
         L"ready",
         L"run"},
        {"a quoted last token is the command",
         L"onFaceCollision a b left \"run\"",
         CollisionType::face_collision,
         {1},
         L"",
         L"run"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start();
        EXPECT_EQ(Line(c.line), CommandResult::success);
        const auto& checks = Mgr().collision_checks.getCurVal(true);
        // Ensures there is exactly one entry before the first is read.
        ASSERT_EQ(checks.size(), 1u);
        const CColliderMgr::CollisionCheck& check = checks[0];
        // Left and right keep the order of the line, which matters when checks are removed.
        EXPECT_EQ(Mgr().GetCollisionGroupName(check.obj_lhs_group_id), L"a");
        EXPECT_EQ(Mgr().GetCollisionGroupName(check.obj_rhs_group_id), L"b");
        EXPECT_EQ(check.type, c.type);
        EXPECT_EQ(check.restrict_to_directions, c.directions);
        EXPECT_EQ(check.trigger_condition, c.condition);
        EXPECT_EQ(check.command, c.command);
    }
}

// Removal goes by the ordered pair: start, exit and face checks of a with b go together, while the
// one of b with a stays until everything is cleared.
TEST_F(PhysicsCommandsTest, RemovingAndClearingChecks) {
    Start();
    for (const wchar_t* line : {L"onCollisionStart a b note 1", L"onCollisionExit a b note 2",
                                L"onFaceCollision a b left note 3", L"onCollisionStart b a note 4"}) {
        ASSERT_EQ(Line(line), CommandResult::success);
    }
    EXPECT_EQ(Line(L"removeCollisionChecks a b"), CommandResult::success);
    const auto& checks = Mgr().collision_checks.getCurVal(true);
    ASSERT_EQ(checks.size(), 1u);
    EXPECT_EQ(checks[0].command, L"note 4");
    EXPECT_EQ(Line(L"clearCollisionChecks"), CommandResult::success);
    EXPECT_THAT(Mgr().collision_checks.getCurVal(true), IsEmpty());
}

// The settings are read straight after each line with no frame between. False comes before true,
// so a line without effect would show whatever the setting was at the start.
TEST_F(PhysicsCommandsTest, TheSettingsAreWrittenAtTheLine) {
    Start();
    EXPECT_EQ(Line(L"runPhysics false"), CommandResult::success);
    EXPECT_FALSE(CoreHelper::SysVars().run_physics.getCurVal(true));
    EXPECT_EQ(Line(L"runPhysics true"), CommandResult::success);
    EXPECT_TRUE(CoreHelper::SysVars().run_physics.getCurVal(true));
    // The allowance is cut to a whole number, not rounded: 4.9 gives 4.
    EXPECT_EQ(Line(L"entryAllowance 4.9"), CommandResult::success);
    EXPECT_EQ(CoreHelper::SysVars().physics_entry_allowance.getCurVal(true), 4);
}

// The crate carries one collider itself and has two collider children, one with the default name
// and one named `feet`. The line removes the children, but its own collider is part of the crate
// and can only be switched off.
TEST_F(PhysicsCommandsTest, ClearingChildCollidersDestroysThemAndDeactivatesTheOwnOne) {
    Start();
    WalkArea({32, 16});
    TileImage(L"crate", {0, 0});
    for (const wchar_t* line :
         {L"addColliderTile crate", L"addColliderRect crate 0 0 8 8", L"addColliderSphere crate feet walls 0 0 0 4"}) {
        ASSERT_EQ(Line(line), CommandResult::success) << line;
    }
    // A child that is no collider, to show that the line picks by kind and does not empty the
    // whole node.
    const auto decor = NEmpty::Create(L"decor");
    ASSERT_TRUE(Obj(L"crate")->GetAbstractState(NStateGetMethod::PUSH).GetComponent<CNode>().AddChild(decor));
    EXPECT_EQ(Line(L"clearChildColliders crate"), CommandResult::success);
    // No frame is played in between, so the children are already gone when the line returns.
    EXPECT_FALSE(Obj(L"crate_collider"));
    EXPECT_FALSE(Obj(L"feet"));
    ASSERT_TRUE(Obj(L"crate"));
    EXPECT_FALSE(Collider(L"crate").active);
    EXPECT_EQ(ParentName(L"decor"), L"crate");
}

}  // namespace
}  // namespace tdl::test
