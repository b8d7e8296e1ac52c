/*
 * Runs the tilemap, walk-area and tile-movement commands through short scripts and compares their
 * result codes, log messages and the state left on the objects. Scripts that need a walk area open
 * with kField, because tile objects and tile moves are refused until one is set. A table covers
 * codes and messages; the tests after it read tile, route, facing, tween and position. Walks are
 * followed by stepping frames, and the last test compares a saved and loaded walk with the
 * uninterrupted one.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "00.Core/CoreHelper.h"
#include "00.Core/VNState/SysVars.h"
#include "80.Obj/Tilemap/NTilemap.h"
#include "81.Components/Collider/CCollider.h"
#include "81.Components/Colour/CColour.h"
#include "81.Components/Node/CNode.h"
#include "81.Components/SpriteAnimation/CSpriteAnimationCtrl.h"
#include "81.Components/Terrain/CTerrain.h"
#include "81.Components/TileConfiguration/CTileConfiguration.h"
#include "81.Components/Transform/CTransform.h"
#include "81.Components/Tween/CTweenCtrl.h"
#include "87.CmdHandlers/MapCommandTest.h"
#include "88.Managers/ParserMgr/ParseHandler.h"
#include "88.Managers/PathfinderMgr/PathfinderMgr.h"

namespace tdl::test {
namespace {

using testing::Contains;
using testing::ElementsAre;
using Tile = CoreMath::Vector2<int>;

// The layer "ground" of the map "field" is an object of its own, field_ground, and walkArea takes
// that name. The newline at the end lets a test append its own lines directly.
constexpr const char* kField = "tilemap field field.json 0 0 0 1\nwalkArea field_ground\n";
// The walk area is checked before the target: `tileMoveX c 1` gives this message although its
// script makes no object c either.
const std::wstring kNoWalkArea = L"walk area does not exist";

class MapCommandsTest : public MapCommandTest {
protected:
    void SetUp() override {
        MapCommandTest::SetUp();
        // 8 x 4 walkable tiles of 32 pixels. With the map at 0 0 and scale 1, tile (x, y) has its
        // centre at (32x + 16, 32y + 16), which the expected positions below build on.
        OpenMap("field.json", 8, 4);
    }

    static CommandResult Line(const std::wstring& line) {
        ParseHandler handler(line, ParseType::other_source);
        return handler.ParseLine_Actual(0, true, CommandResult::success);
    }
    static CTileConfiguration& Tiles(const wchar_t* name) { return Part<CTileConfiguration>(name); }
    static std::optional<TweenInfo> Walking(const wchar_t* name, TweenType type = TweenType::TileMoveX) {
        return Part<CTweenCtrl>(name).GetTweenOfType(type);
    }
};

// One script with the result code and log messages expected of it. `name` becomes part of the
// test's name, so it must be unique and hold only letters, digits and underscores.
struct CodeCase {
    const char* name;
    std::string script;
    int result;
    std::vector<std::wstring> messages;
};

// The last line of a script is the one under test. A speed must be above zero, so 0 and -1 give
// 15, while 0.5 is accepted here even though an untimed walk at that speed is refused later.
// `setState` answers 0 whatever its names refer to in this script.
const CodeCase kCodes[] = {
    {"TilemapOfAMissingFileFails", "tilemap m gone.json 0 0 0 1", 12, {}},
    {"TilemapNeedsNumbers", "tilemap m field.json 0 y 0 1", 15, {}},
    {"TilemapMakesTheMap", "tilemap m field.json 0 0 0 1", 0, {}},
    {"WalkAreaOfNothingFails",
     "walkArea gone",
     12,
     {L"could not find obj: gone that can be a walkable area (tile layer)"}},
    {"ModelWalkAreaOfNothingFails",
     "setWalkArea_Model gone",
     12,
     {L"could not find obj: gone that can be a walkable area (model)"}},
    {"TileImageWithoutWalkArea", "walkAreaCG c a.png 0 0 0 0 0", 12, {kNoWalkArea}},
    {"TileImageNeedsNumbers", "walkAreaCG c a.png 0 x 0 0 0", 15, {}},
    {"TileCharacterWithoutWalkArea", "walkAreaTileChar c sheet.png 32 32 0 0 0 0 0 down", 12, {kNoWalkArea}},
    {"TileMoveWithoutWalkArea", "tileMoveX c 1", 12, {kNoWalkArea}},
    {"TileMoveNeedsANumber", std::string(kField) + "walkAreaCG c a.png 0 0 0 0 0\ntileMoveY c far", 15, {}},
    {"DefaultWalkSpeedAboveZero", "defaultWalkSpeed 0", 15, {}},
    {"DefaultWalkSpeedNumber", "defaultWalkSpeed fast", 15, {}},
    {"DefaultWalkSpeedHalf", "defaultWalkSpeed 0.5", 0, {}},
    {"WalkSpeedAboveZero", std::string(kField) + "walkAreaCG c a.png 0 0 0 0 0\nwalkSpeed c -1", 15, {}},
    {"WalkSpeedOfNothing",
     std::string(kField) + "walkSpeed gone 100",
     12,
     {L"target: gone does not exist or is not a valid tilemap_cg or tilemap_char"}},
    {"LookAtNothing",
     std::string(kField) + "walkAreaCG c a.png 0 0 0 0 0\nlookAt c gone",
     12,
     {L"target: gone does not exist, or is not a tilemap_cg || tilemap_char"}},
    {"SetStateDoesNothing", "setState a b c", 0, {}},
};

class MapCommandCodesTest : public MapCommandsTest, public testing::WithParamInterface<CodeCase> {};

TEST_P(MapCommandCodesTest, AnswersItsCodeWithItsMessages) {
    ExpectRun(GetParam().script, GetParam().result, GetParam().messages);
}

INSTANTIATE_TEST_SUITE_P(Codes, MapCommandCodesTest, testing::ValuesIn(kCodes),
                         [](const testing::TestParamInfo<CodeCase>& info) { return std::string(info.param.name); });

TEST_F(MapCommandsTest, TheMapFileIsFetchedFirstInPlay) {
    // `prev` records the result of the line before it in `results`, so the 0 below is the answer
    // of `tilemap`.
    Run("tilemap town field.json 10 20 3 1\nprev\n");
    EXPECT_THAT(results, ElementsAre(0));
    const auto map = Find<NTilemap>(L"town");
    ASSERT_TRUE(map);
    EXPECT_EQ(Part<CTransform>(L"town").GetXYR(), (CoreMath::Vector3<float>{10.f, 20.f, 3.f}));
    // From another source the line runs at once, and a second one replaces the first.
    EXPECT_EQ(Execute(&CommandTable::tilemap, L"tilemap0 town field.json 0 0 0 1"), CommandResult::success);
    EXPECT_NE(Find<NTilemap>(L"town"), map);
    EXPECT_EQ(Part<CColour>(L"town").GetColour().a, 0.f);
    EXPECT_EQ(Execute(&CommandTable::tilemap, L"tilemap town gone.json 0 0 0 1"),
              CommandResult::failed_assumed_handled);
}

TEST_F(MapCommandsTest, AScriptLineWaitsForTheMapFileAndThenMakesTheMap) {
    ScriptRunner& run = Frames(16.0);
    ParseInfo info(L"tilemap town field.json 0 0 0 1");
    // The parse type decides between waiting and loading at once: as own_script the command first
    // answers wait_threaded_fetch, while Execute in the test above gets its success in one call.
    info.parse_type = ParseType::own_script;
    const auto& tilemap = CCommandMgr::GetInstance().Commands()->tilemap;
    EXPECT_EQ(tilemap->try_ExecuteCommand(info).second, CommandResult::wait_threaded_fetch);
    CommandResult again = CommandResult::wait_threaded_fetch;
    // The same command is tried again after each frame until the file has arrived. The fetch needs
    // real time, hence the sleep; 600 turns of 5 ms, at least 3 seconds, make a fetch that never
    // ends a failure instead of a hang.
    for (int frame = 0; frame < 600 && again == CommandResult::wait_threaded_fetch; ++frame) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        run.StepFrames(1);
        again = tilemap->try_ExecuteCommand(info).second;
    }
    EXPECT_EQ(again, CommandResult::success);
    EXPECT_TRUE(Find<NTilemap>(L"town"));
}

TEST_F(MapCommandsTest, TileObjectsStandOnTheirTileCentres) {
    Run(std::string(kField) + "walkAreaCG rock a.png 2 1 5 3 -2\nprev\n");
    EXPECT_THAT(results, ElementsAre(0));
    EXPECT_EQ(Tiles(L"rock").GetCurrentTileXY(), (Tile{2, 1}));
    // Centre (80, 48), the 4 x 2 picture's half off, the offset added.
    EXPECT_EQ(Part<CTransform>(L"rock").GetXYR(), (CoreMath::Vector3<float>{80.f - 2.f + 3.f, 48.f - 1.f - 2.f, 5.f}));
    EXPECT_EQ(Part<CNode>(L"rock").GetParent(), getObjWithName(L"field_ground").get());
}

TEST_F(MapCommandsTest, ATileCharacterTakesAGroupWhenItsThirdArgumentIsNoNumber) {
    // In the first line the third argument is 32, so `sheet.png` is the picture. In the others it
    // is `sheet.png`, so `heroes` is taken as the group and the picture follows it. The second
    // line names no facing and gets the larger-x one.
    const struct {
        const char* line;
        std::int32_t facing;
    } lines[] = {
        {"walkAreaTileChar hero sheet.png 32 32 1 1 0 0 0 up", CTileConfiguration::kFacingSmallerY},
        {"walkAreaTileChar hero heroes sheet.png 32 32 1 1 0 0 0", CTileConfiguration::kFacingLargerX},
        {"walkAreaTileChar hero heroes sheet.png 32 32 1 1 0 0 0 left", CTileConfiguration::kFacingSmallerX},
    };
    for (const auto& l : lines) {
        Run(std::string(kField) + l.line + "\nprev\n");
        // The character ends on the colliders' command, which gives it its tile collider.
        EXPECT_THAT(results, ElementsAre(0)) << l.line;
        ASSERT_TRUE(getObjWithName(L"hero")) << l.line;
        EXPECT_TRUE(getObjWithName(L"hero")->GetAbstractState().HasComponent<CCollider>()) << l.line;
        EXPECT_EQ(Tiles(L"hero").direction, l.facing) << l.line;
        EXPECT_EQ(Tiles(L"hero").GetCurrentTileXY(), (Tile{1, 1}));
    }
}

// The colliders see a tile-layer walk area through the engine: one collider per tile of the
// 8 x 4 layer, every tile of which is set.
TEST_F(MapCommandsTest, ATileLayerWalkAreaTakesAColliderOnEachOfItsTiles) {
    Run(std::string(kField) + "addColliderTileLayer field_ground wall\nprev\n");
    EXPECT_THAT(results, ElementsAre(0));
    EXPECT_TRUE(getObjWithName(L"wall0"));
    // The colliders are numbered from 0, so 8 x 4 = 32 tiles end at wall31.
    EXPECT_TRUE(getObjWithName(L"wall31"));
    EXPECT_FALSE(getObjWithName(L"wall32"));
}

TEST_F(MapCommandsTest, AWalkLastsItsTilesTimesTheWalkSpeedOrTheGivenTime) {
    const struct {
        const char* move;
        double ms;
    } walks[] = {
        {"tileMoveX rock 3", 300.0},        // three tiles at 100 ms each
        {"tileMoveX rock 3 500", 500.0},    // the whole walk
        {"tileMoveX rock 3 2ups", 1500.0},  // 96 pixels at 64 pixels a second
    };
    for (const auto& w : walks) {
        Run(std::string(kField) + "walkAreaCG rock a.png 0 0 0 0 0\n" + w.move + "\n");
        // Tween and route are read while the walk is under way; once it has ended the route is
        // empty.
        const auto tween = Walking(L"rock");
        ASSERT_TRUE(tween) << w.move;
        EXPECT_DOUBLE_EQ(tween->_duration_ms, w.ms) << w.move;
        // The start tile, where it stands, has left the route at the first step.
        EXPECT_EQ(Tiles(L"rock").destination_route, (std::deque<Tile>{{1, 0}, {2, 0}, {3, 0}}));
        EXPECT_EQ(Tiles(L"rock").direction, CTileConfiguration::kFacingLargerX);
    }
}

TEST_F(MapCommandsTest, AWalkEndsOnItsTileAndRunsItsAfterCommandOnce) {
    // The two quoted commands belong to the start and the end of the walk. The number after the
    // name is the target row, not a count of tiles to go.
    ScriptRunner& run = Run(std::string(kField) +
                            "walkAreaCG rock a.png 0 0 0 0 0\ntileMoveY rock 2 100 \"note start\" \"note after\"\n");
    EXPECT_THAT(notes, ElementsAre(L"start"));
    // Thirty frames go past the end of the 100 ms walk, so a repeated after command would show as
    // another "after" in `notes`.
    run.StepFrames(30);
    EXPECT_EQ(Tiles(L"rock").GetCurrentTileXY(), (Tile{0, 2}));
    EXPECT_TRUE(Tiles(L"rock").destination_route.empty());
    EXPECT_THAT(notes, ElementsAre(L"start", L"after"));
    EXPECT_EQ(Tiles(L"rock").direction, CTileConfiguration::kFacingLargerY);
}

TEST_F(MapCommandsTest, ABlockedWalkRunsItsAfterCommandAtOnceAndStillTurns) {
    // The wall at (2, 0) stands on the straight line from (0, 0) to (4, 0). The rows below are
    // free, yet no way round is taken: the walk does not begin, its start command is left out, and
    // the after command still runs.
    Run(std::string(kField) +
        "walkAreaCG rock a.png 0 0 0 0 0\nwalkAreaCG wall a.png 2 0 0 0 0\n"
        "tileMoveX rock 4 100 \"note start\" \"note after\"\n");
    EXPECT_THAT(notes, ElementsAre(L"after"));
    EXPECT_FALSE(Walking(L"rock"));
    EXPECT_EQ(Tiles(L"rock").direction, CTileConfiguration::kFacingLargerX);
}

TEST_F(MapCommandsTest, MovesOfNoDistance) {
    // Relative by 0: nothing at all.
    Run(std::string(kField) + "walkAreaCG rock a.png 1 1 0 0 0\ndirection rock up\ntileMoveX2 rock 0\n");
    EXPECT_FALSE(Walking(L"rock"));
    EXPECT_TRUE(Tiles(L"rock").destination_route.empty());
    // To its own column, off its centre: a tween to its tile centre, facing kept.
    Run(std::string(kField) + "walkAreaCG rock a.png 1 1 0 0 0\ndirection rock up\n");
    // Off its place in x only: the centre of tile (1, 1) is (48, 48), and less half of the 4 x 2
    // picture that is (46, 47). The tween therefore has to end at 46.
    Part<CTransform>(L"rock").SetXY({40.f, 47.f});
    EXPECT_EQ(Execute(&CommandTable::tileMoveX, L"tileMoveX rock 1"), CommandResult::success);
    ASSERT_TRUE(Walking(L"rock"));
    EXPECT_EQ(Walking(L"rock")->destVals, (std::vector<float>{46.f}));
    // The route of its own tile is walked at the first step.
    EXPECT_TRUE(Tiles(L"rock").destination_route.empty());
    EXPECT_EQ(Tiles(L"rock").GetCurrentTileXY(), (Tile{1, 1}));
    EXPECT_EQ(Tiles(L"rock").direction, CTileConfiguration::kFacingSmallerY);
}

TEST_F(MapCommandsTest, AWalkSpeedBelowOneMillisecondRefusesUntimedWalks) {
    for (const char* speed : {"walkSpeed rock 0.5\n", "defaultWalkSpeed 0.5\n"}) {
        // True for `walkSpeed`, which acts on an existing object and so goes after walkAreaCG. The
        // default speed goes ahead of it, to be in force when the rock is made.
        const bool before = speed[0] == 'w';
        ScriptRunner& run = Run(std::string(kField) + (before ? "" : speed) + "walkAreaCG rock a.png 0 0 0 0 0\n" +
                                (before ? speed : "") + "tileMoveX rock 2\nprev\n");
        // The refusal shows only in the log: the command still answers 0, and the rock stays on
        // its tile without a tween.
        EXPECT_THAT(results, ElementsAre(0));
        EXPECT_THAT(run.Log(), Contains(L"cannot have duration 0 when walk speed is <= 0"));
        EXPECT_FALSE(Walking(L"rock"));
        EXPECT_EQ(Tiles(L"rock").GetCurrentTileXY(), (Tile{0, 0}));
    }
}

TEST_F(MapCommandsTest, FacingCommands) {
    // a is on column 1 and b on column 3, so a looks towards larger x and b back towards smaller
    // x, although they are also one row apart.
    Run(std::string(kField) + "walkAreaCG a a.png 1 1 0 0 0\nwalkAreaCG b a.png 3 2 0 0 0\nlookAt a b\nlookAt b a\n");
    // Diagonal: the column decides.
    EXPECT_EQ(Tiles(L"a").direction, CTileConfiguration::kFacingLargerX);
    EXPECT_EQ(Tiles(L"b").direction, CTileConfiguration::kFacingSmallerX);
    Run(std::string(kField) + "walkAreaCG a a.png 1 1 0 0 0\ndirection a sideways\n");
    EXPECT_EQ(Tiles(L"a").direction, CTileConfiguration::kFacingLargerY);
}

TEST_F(MapCommandsTest, AttachingGivesATerrainWithItsOffsetWithoutAModel) {
    Run(std::string(kField) + "walkAreaCG a a.png 1 1 0 0 0\nattachToWalkArea a 2.5\nprev\n");
    EXPECT_THAT(results, ElementsAre(0));
    EXPECT_EQ(Part<CTerrain>(L"a").height_offset, 2.5f);
}

// A map, its walk area and a character saved mid-walk, then loaded, go on to the same
// tiles and places at the same frames as the run that was not interrupted.
TEST_F(MapCommandsTest, AWalkSavedHalfWayEndsAsTheUnsavedOne) {
    ScriptRunner& run =
        Run(std::string(kField) + "walkAreaCG rock a.png 0 0 0 0 0\ntileMoveX rock 5 500 \"\" \"note after\"\n");
    run.StepFrames(10);
    ASSERT_EQ(Line(L"save 1"), CommandResult::success);
    using Record = std::tuple<int, float, std::size_t>;
    const auto record = [this] {
        // The records are compared exactly, pixel position included, so even one frame of delay
        // after loading is a failure. The start command is empty, so the count of notes tells only
        // whether the after command has run.
        return Record{Tiles(L"rock").GetCurrentTileXY().x, Part<CTransform>(L"rock").GetXY().x, notes.size()};
    };
    std::vector<Record> unsaved;
    for (int frame = 0; frame < 40; ++frame) {
        run.StepFrames(1);
        unsaved.push_back(record());
    }
    // The loaded walk runs its after command again; without this the note of the first run would
    // count too, and the records would end at 2 instead of 1.
    notes.clear();
    ASSERT_EQ(Line(L"load 1"), CommandResult::success);
    std::vector<Record> loaded;
    for (int frame = 0; frame < 40; ++frame) {
        run.StepFrames(1);
        loaded.push_back(record());
    }
    EXPECT_EQ(loaded, unsaved);
    // Two runs could also agree because neither walked, so the end is checked by itself: column 5
    // gives 5 x 32 + 16 = 176, less half the picture's width 174, with one note.
    EXPECT_EQ(loaded.back(), (Record{5, 5 * 32 + 16 - 2, 1}));
    // The load must also bring back the walk area, or later tile commands would be refused with
    // kNoWalkArea.
    EXPECT_TRUE(CPathfinderMgr::GetInstance().HasWalkAreaObj());
}

}  // namespace
}  // namespace tdl::test
