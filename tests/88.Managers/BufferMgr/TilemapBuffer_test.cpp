#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "00.Core/CoreHelper.h"
#include "00.Core/CoreVars.h"
#include "80.Obj/Tilemap/NTilelayer.h"
#include "80.Obj/Tilemap/NTilemap.h"
#include "81.Components/Buffers/TilemapBuffer/CTilemapBuffer.h"
#include "81.Components/Colour/CColour.h"
#include "81.Components/Node/CNode.h"
#include "81.Components/Transform/CTransform.h"
#include "88.Managers/CameraMgr/CameraMgr.h"
#include "88.Managers/RenderMgr/GLState/GLState.h"
#include "88.Managers/ResourceMgrs/Shaders/ProgramDrawing.h"
#include "Platform/Gl/ClearFramebuffer.h"
#include "Platform/Gl/GlErrors.h"
#include "Platform/Gl/GlName.h"
#include "support/ImageFiles.h"
#include "support/SceneFixture.h"

namespace tdl::test {
namespace {

using nlohmann::json;
using testing::Contains;
using testing::ElementsAre;

constexpr int kTile = 32;
constexpr int kHeight = 2 * kTile;
constexpr Rgba kClear{0, 0, 0, 0};
constexpr Rgba kCyan{0, 255, 255, 255};
// The colour of the area below the last full row of tiles, which is never sampled.
constexpr Rgba kBelowTiles{255, 0, 255, 255};

// The colour of tile k of a sheet: distinct for every tile of both sheets.
Rgba TileColour(int sheet, int k) {
    return {static_cast<std::uint8_t>(10 + 15 * k), static_cast<std::uint8_t>(sheet * 120),
            static_cast<std::uint8_t>(250 - 15 * k), 255};
}

// A sheet of `columns` x `rows` tiles of 32 pixels, each in its own colour, and `extra`
// rows of pixels below them.
std::string Sheet(int sheet, int columns, int rows, int extra) {
    const int width = columns * kTile;
    const int height = rows * kTile + extra;
    std::vector<std::uint8_t> pixels;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Rgba c = y >= rows * kTile ? kBelowTiles : TileColour(sheet, (y / kTile) * columns + x / kTile);
            pixels.insert(pixels.end(), c.begin(), c.end());
        }
    }
    return Png8(width, height, 4, pixels);
}

json Tileset(const std::string& image, int firstgid, int columns, int imageWidth, int imageHeight, int count) {
    return {{"image", image},           {"firstgid", firstgid},       {"tilewidth", kTile}, {"tileheight", kTile},
            {"imagewidth", imageWidth}, {"imageheight", imageHeight}, {"margin", 0},        {"spacing", 0},
            {"columns", columns},       {"tilecount", count}};
}

// A scene in play mode whose camera maps the pixels of the target with y downwards, with a
// 128 x 160 sheet of 4 x 4 tiles (first gid 1) and a 64 x 64 sheet of 2 x 2 (first gid 101).
class TilemapBufferTest : public SceneTest {
protected:
    void SetUp() override {
        gl = GlContext::Shared();
        if (!gl) GTEST_SKIP() << GlContext::WhyUnavailable();
        Begin(true);
        project.Write("Data/Images/terrain.png", Sheet(0, 4, 4, 32));
        project.Write("Data/Images/props.png", Sheet(1, 2, 2, 0));
        platform::gl::DrainGlErrors();
    }
    void TearDown() override {
        if (!gl) return;
        CoreHelper::CoreVars().runMode = RunMode::application;
        CoreHelper::CoreVars().displayBoundingBoxes = false;
        runner.reset();
        EXPECT_TRUE(platform::gl::DrainGlErrors().empty());
        platform::gl::DeleteQueuedGlNames();
        SceneTest::TearDown();
    }

    // A map of one row of cells and its layer "ground" at the top-left corner (its
    // position) of a target `visible` cells wide and two cells high.
    NTilelayer& Row(const std::vector<std::int64_t>& cells, int visible, bool shown = true) {
        const json document = {
            {"tilesets",
             {Tileset("./../images/terrain.png", 1, 4, 128, 160, 16),
              Tileset("./../images/props.png", 101, 2, 64, 64, 4)}},
            {"infinite", false},
            {"orientation", "orthogonal"},
            {"width", cells.size()},
            {"height", 1},
            {"tilewidth", kTile},
            {"tileheight", kTile},
            {"layers", {{{"name", "ground"}, {"type", "tilelayer"}, {"visible", shown}, {"data", cells}}}}};
        project.Write("Data/Maps/row.json", document.dump());
        width = visible * kTile;
        CCameraMgr::GetInstance().setBackbufferSize({width, kHeight});
        CCameraMgr::GetInstance().UpdateMatrices();
        map = NTilemap::Create(L"row", L"row.json", 1);
        EXPECT_TRUE(map);
        EXPECT_TRUE(Objects().AddToEntities(map));
        return static_cast<NTilelayer&>(*map->GetAbstractState().GetComponent<CNode>().GetChildren().front());
    }

    platform::Image Drawn(NObj& layer) {
        gl->UseWindowTarget(width, kHeight);
        platform::gl::ClearBound(0, 0, 0, 0);
        layer.Render();
        return *gl->ReadPixels();
    }
    // The centre pixel of each visible cell, left to right.
    std::vector<Rgba> Cells(const platform::Image& image) const {
        std::vector<Rgba> cells;
        for (int x = kTile / 2; x < width; x += kTile) cells.push_back(At(image, x, kTile / 2));
        return cells;
    }
    // The pixel `y` rows from the top.
    static Rgba At(const platform::Image& image, int x, int y) { return Pixel(image, x, kHeight - 1 - y); }
    static std::uint64_t Draws() { return CGLState::GetInstance().GetDrawCount(); }

    GlContext* gl = nullptr;
    std::shared_ptr<NTilemap> map;
    int width = 0;
};

TEST_F(TilemapBufferTest, EachCellShowsItsTileOfTheTilesetItsIdFallsIn) {
    // Local tile 5 of the first sheet, tile 0 of the second, an empty cell, tile 15 (the
    // last full row, above the pixels that are never sampled).
    NTilelayer& layer = Row({6, 101, 0, 16}, 4);
    const std::uint64_t before = Draws();
    EXPECT_THAT(Cells(Drawn(layer)), ElementsAre(TileColour(0, 5), TileColour(1, 0), kClear, TileColour(0, 15)));
    EXPECT_EQ(Draws() - before, 3u);
}

TEST_F(TilemapBufferTest, ATileSamplesExactlyItsOwnPixelRectangle) {
    NTilelayer& layer = Row({6}, 1);
    const platform::Image image = Drawn(layer);
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{31, 0}, std::pair{0, 31}, std::pair{31, 31}}) {
        EXPECT_EQ(At(image, x, y), TileColour(0, 5)) << x << "," << y;
    }
    EXPECT_EQ(At(image, 16, 40), kClear);
}

TEST_F(TilemapBufferTest, AFlippedIdStopsTheLayerAtItsCell) {
    // The horizontal-flip bit makes the id negative: below every first gid.
    NTilelayer& layer = Row({1, 2147483649, 2, 3}, 4);
    EXPECT_THAT(Cells(Drawn(layer)), ElementsAre(TileColour(0, 0), kClear, kClear, kClear));
    EXPECT_THAT(runner->FailedChecks(),
                Contains(testing::HasSubstr("FAILED CHECK: iter != _firstgid_to_tileset_filepath.begin()")));
}

TEST_F(TilemapBufferTest, AnInvisibleLayerDrawsNeitherTilesNorItsFrame) {
    CoreHelper::CoreVars().runMode = RunMode::editor;
    CoreHelper::CoreVars().displayBoundingBoxes = true;
    NTilelayer& layer = Row({1, 1}, 2, false);
    const std::uint64_t before = Draws();
    EXPECT_THAT(Cells(Drawn(layer)), testing::Each(kClear));
    EXPECT_EQ(Draws(), before);
}

TEST_F(TilemapBufferTest, TheDebugViewFramesTheWholeLayerInCyan) {
    CoreHelper::CoreVars().runMode = RunMode::editor;
    CoreHelper::CoreVars().displayBoundingBoxes = true;
    NTilelayer& layer = Row({0, 0}, 3);
    const platform::Image image = Drawn(layer);
    // The right edge of the two cells, and nothing inside them.
    EXPECT_TRUE(At(image, 2 * kTile, kTile / 2) == kCyan || At(image, 2 * kTile - 1, kTile / 2) == kCyan);
    EXPECT_EQ(At(image, kTile, kTile / 2), kClear);
}

TEST_F(TilemapBufferTest, TheLayersColourTintsAndFadesItsTiles) {
    NTilelayer& layer = Row({1}, 1);
    CColour& colour = layer.GetAbstractState(NStateGetMethod::PUSH).GetComponent<CColour>();
    const Rgba tile = TileColour(0, 0);
    colour.SetColour({255, 0, 255, 255});
    EXPECT_THAT(Cells(Drawn(layer)), ElementsAre(NearRgba(Rgba{tile[0], 0, tile[2], 255})));
    colour.SetColour({255, 255, 255, 102});
    const auto half = [](std::uint8_t c) { return static_cast<std::uint8_t>(c * 102 / 255); };
    EXPECT_THAT(Cells(Drawn(layer)), ElementsAre(NearRgba(Rgba{half(tile[0]), half(tile[1]), half(tile[2]), 102})));
}

TEST_F(TilemapBufferTest, CellsFarOutsideTheViewAreNeitherDrawnNorCounted) {
    NTilelayer& layer = Row(std::vector<std::int64_t>(64, 1), 4);
    const std::uint64_t before = Draws();
    EXPECT_THAT(Cells(Drawn(layer)), testing::Each(TileColour(0, 0)));
    const std::uint64_t drawn = Draws() - before;
    EXPECT_GE(drawn, 4u);
    EXPECT_LT(drawn, 64u);
}

}  // namespace
}  // namespace tdl::test
