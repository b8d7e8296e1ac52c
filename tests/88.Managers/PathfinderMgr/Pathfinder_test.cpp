/*
 * Checks the walk area that setWalkArea binds: which tiles a route takes over it, where a tile's
 * pixel centre lies, and what becomes of the binding when its layer is destroyed, rolled back, or
 * saved and loaded. The fixture writes a map file, a test creates the tilemap and names one of its
 * layers, usually by script, and the checks then ask the CPathfinderMgr singleton. Routes and
 * pixel centres depend on that shared binding, so it has to be set first.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <deque>
#include <limits>

#include "00.Core/CoreHelper.h"
#include "80.Obj/Tilemap/NTilemap.h"
#include "81.Components/TileConfiguration/CTileConfiguration.h"
#include "87.CmdHandlers/MapCommandTest.h"
#include "88.Managers/ObjMgr/ObjMgr.h"
#include "88.Managers/PathfinderMgr/PathfinderMgr.h"

namespace tdl::test {
namespace {

using testing::Contains;
using testing::ElementsAre;
using Tile = CPathfinderMgr::Tile;
using Path = std::deque<Tile>;

// A 5 x 3 walk area whose middle row is walkable but for the blocked cell (3, 1), with ids
// of both kinds of tile; row 0 is walkable, row 2 has ids 0 but for (0, 2).
const std::vector<int> kGround = {1, 1, 1, 1, 1,  //
                                  2, 4, 3, 0, 1,  //
                                  1, 0, 0, 0, 0};

class PathfinderTest : public MapCommandTest {
protected:
    // Only the file is written here and nothing loads it yet, so a test can still change
    // field.json before Field() reads it, as the one with non-square tiles does.
    void SetUp() override {
        MapCommandTest::SetUp();
        Map("field.json", 5, 3, 32, {{"ground", kGround}});
    }
    // The tilemap must exist before walkArea can name its layer, field_ground: the object's name,
    // an underscore and the layer's name. The lines in `more` run after both.
    ScriptRunner& Field(const std::string& more = "") {
        return Run("tilemap field field.json 0 0 0 1\nwalkArea field_ground\n" + more);
    }
    static CPathfinderMgr& Pathfinder() { return CPathfinderMgr::GetInstance(); }
};

// `path` lists the tiles from start to target, both included; an empty one means there is no walk.
struct WalkCase {
    const char* name;
    Tile start;
    Tile target;
    Path path;
};

// A route goes along x first, then along y, and one blocked step gives no route at all, not a
// shorter one. From (1, 0) to (3, 1) it passes (2, 0) and (3, 0), meets the 0 at (3, 1) and comes
// back empty. Column 5 of row 0 would have index 5, the walkable (0, 1), so a column needs a check
// of its own.
const WalkCase kWalks[] = {
    {"AlongXThenY", {0, 0}, {2, 1}, {{0, 0}, {1, 0}, {2, 0}, {2, 1}}},
    {"Backwards", {4, 0}, {2, 0}, {{4, 0}, {3, 0}, {2, 0}}},
    {"AnyNonZeroIdIsWalkable", {0, 1}, {2, 1}, {{0, 1}, {1, 1}, {2, 1}}},
    {"StartOnItsOwnTileEvenWhenBlocked", {3, 1}, {3, 1}, {{3, 1}}},
    {"StartIsNeverTested", {3, 1}, {4, 1}, {{3, 1}, {4, 1}}},
    {"ABlockedTileOnTheWayEmptiesTheWalk", {0, 1}, {4, 1}, {}},
    {"AnIdOfZeroIsNotWalkable", {0, 2}, {1, 2}, {}},
    {"TargetColumnOutsideEvenWithAFreeRow", {0, 0}, {5, 0}, {}},
    {"TargetColumnBelowZero", {0, 0}, {-1, 0}, {}},
    {"TargetRowOutside", {0, 0}, {0, 3}, {}},
    {"BlockedSecondLegEmptiesTheWholeWalk", {1, 0}, {3, 1}, {}},
};

class PathfinderWalkTest : public PathfinderTest, public testing::WithParamInterface<WalkCase> {};

TEST_P(PathfinderWalkTest, WalksStraightOrNotAtAll) {
    Field();
    EXPECT_EQ(Pathfinder().GetTilePath(GetParam().start, GetParam().target), GetParam().path);
}

INSTANTIATE_TEST_SUITE_P(Walks, PathfinderWalkTest, testing::ValuesIn(kWalks),
                         [](const testing::TestParamInfo<WalkCase>& info) { return std::string(info.param.name); });

// The rock on (2, 0) blocks a route through it but not one that ends before it. Tile (2, 1) has
// the walkable id 3, so only the rock's route can empty the last walk.
TEST_F(PathfinderTest, TilesWhereTileObjectsStandOrStepAreOccupied) {
    Field("walkAreaCG rock a.png 2 0 0 0 0\n");
    ASSERT_TRUE(Pathfinder().HasWalkAreaObj());
    EXPECT_EQ(Pathfinder().GetTilePath({0, 0}, {4, 0}), Path{});
    EXPECT_EQ(Pathfinder().GetTilePath({0, 0}, {1, 0}), (Path{{0, 0}, {1, 0}}));
    // A walker's next route tile counts as well.
    Part<CTileConfiguration>(L"rock").destination_route = {{2, 1}};
    EXPECT_TRUE(Pathfinder().HasWalkAreaObj());
    EXPECT_EQ(Pathfinder().GetTilePath({0, 1}, {2, 1}), Path{});
}

// The index is y * 5 + x, here 5 - 1 = 4. The second route ends on the rock itself and shows that
// the rock does block its own tile.
TEST_F(PathfinderTest, ATileLeftOfTheMapIsNotTheLastTileOfTheRowAbove) {
    // (-1, 1) has the index of (4, 0), so it is walkable, but the rock on (4, 0) is not on it.
    Field("walkAreaCG rock a.png 4 0 0 0 0\n");
    ASSERT_TRUE(Pathfinder().HasWalkAreaObj());
    EXPECT_EQ(Pathfinder().GetTilePath({-2, 1}, {1, 1}), (Path{{-2, 1}, {-1, 1}, {0, 1}, {1, 1}}));
    EXPECT_EQ(Pathfinder().GetTilePath({2, 0}, {4, 0}), Path{});
}

// A centre is tile * size + size / 2, so 3 * 32 + 16 = 112. Column 99999999 gives 3199999984, past
// the largest 32-bit int, and comes out as the lowest int, not as a wrapped value.
TEST_F(PathfinderTest, ATilesPixelCentreUsesTheWalkAreasTileSize) {
    Map("flat.json", 4, 4, 32, {{"ground", std::vector<int>(16, 1)}});
    Run("tilemap flat flat.json 0 0 0 1\nwalkArea flat_ground\n");
    EXPECT_EQ(Pathfinder().GetPixelInfo(0, 0), (Tile{16, 16}));
    EXPECT_EQ(Pathfinder().GetPixelInfo(2, 3), (Tile{80, 112}));
    // Far beyond the layer: computed in 64 bits, cut to the engine's int.
    EXPECT_EQ(Pathfinder().GetPixelInfo(99999999, 0)->x, std::numeric_limits<std::int32_t>::min());
}

TEST_F(PathfinderTest, NonSquareTilesGiveTheirOwnCentres) {
    nlohmann::json document = nlohmann::json::parse(project.Read("Data/Maps/field.json"));
    document["tilewidth"] = 32;
    document["tileheight"] = 16;
    project.Write("Data/Maps/field.json", document.dump());
    Field();
    EXPECT_EQ(Pathfinder().GetPixelInfo(0, 0), (Tile{16, 8}));
    EXPECT_EQ(Pathfinder().GetPixelInfo(2, 3), (Tile{80, 56}));
}

TEST_F(PathfinderTest, WithoutAWalkAreaThereIsNoPixelPosition) {
    ScriptRunner& run = Run("");
    EXPECT_FALSE(Pathfinder().HasWalkAreaObj());
    EXPECT_FALSE(Pathfinder().GetPixelInfo(0, 0));
    EXPECT_THAT(run.Log(), Contains(L"attempting to get pixel info from walkarea, without walkarea object"));
}

TEST_F(PathfinderTest, OnlyATileLayerOrAModelCanBeTheWalkArea) {
    ExpectRun("tilemap field field.json 0 0 0 1\nwalkArea field", 12,
              {L"could not find obj: field that can be a walkable area (tile layer)"});
    EXPECT_FALSE(Pathfinder().HasWalkAreaObj());
}

// The object destroyed is the tilemap, not the layer that was bound; the layer goes with it.
TEST_F(PathfinderTest, DestroyingTheWalkAreaLayerDropsItFromThatLineOn) {
    Field();
    ASSERT_TRUE(Pathfinder().HasWalkAreaObj());
    ASSERT_TRUE(getObjWithName(L"field")->Destroy());
    EXPECT_FALSE(Pathfinder().HasWalkAreaObj());
    pugi::xml_document doc;
    ASSERT_TRUE(Pathfinder().SaveToData(doc));
    EXPECT_STREQ(doc.child("CPathfinderMgr").attribute("_walk_tilelayer_name").value(), "");
}

TEST_F(PathfinderTest, ARollbackBeforeTheDestroyBindsTheLayerAgain) {
    ScriptRunner::Options editor;
    editor.gameplay = false;
    Runner(editor);
    const auto line = [](std::int32_t n) { CoreHelper::SetMainParserLineStandIn(n); };
    line(1);
    ASSERT_TRUE(CObjMgr::GetInstance().AddToEntities(NTilemap::Create(L"field", L"field.json", 1)));
    line(2);
    ASSERT_TRUE(Pathfinder().setWalkArea(L"field_ground"));
    line(4);
    ASSERT_TRUE(getObjWithName(L"field")->Destroy());
    EXPECT_FALSE(Pathfinder().HasWalkAreaObj());
    line(3);
    CObjMgr::GetInstance().Update();
    EXPECT_TRUE(Pathfinder().HasWalkAreaObj());
    CoreHelper::SetMainParserLineStandIn(std::nullopt);
}

TEST_F(PathfinderTest, TheWalkAreasNameIsSavedAndBoundAgainAfterALoad) {
    Field();
    pugi::xml_document doc;
    ASSERT_TRUE(Pathfinder().SaveToData(doc));
    EXPECT_STREQ(doc.child("CPathfinderMgr").attribute("_walk_tilelayer_name").value(), "field_ground");
    Pathfinder().ClearWalkArea();
    EXPECT_FALSE(Pathfinder().HasWalkAreaObj());
    ASSERT_TRUE(Pathfinder().CreateFromData(doc));
    EXPECT_TRUE(Pathfinder().HasWalkAreaObj());
    // A name no object bears leaves no walk area.
    doc.child("CPathfinderMgr").attribute("_walk_tilelayer_name") = "gone";
    // A load succeeds even when no object has the saved name; a document without the manager's
    // node, as in the last check, makes it fail.
    ASSERT_TRUE(Pathfinder().CreateFromData(doc));
    EXPECT_FALSE(Pathfinder().HasWalkAreaObj());
    pugi::xml_document empty;
    ASSERT_TRUE(Pathfinder().SaveToData(empty));
    EXPECT_STREQ(empty.child("CPathfinderMgr").attribute("_walk_tilelayer_name").value(), "");
    EXPECT_FALSE(Pathfinder().CreateFromData(pugi::xml_document()));
}

}  // namespace
}  // namespace tdl::test
