/*
 * Checks how a map's JSON text is read into a tilemap buffer and which maps are refused. Load
 * feeds the text to the loader together with a callback that stands for the texture lookup, and
 * the tests then read the buffer's fields and the captured error channel. Most refusals come from
 * one table: each case makes a change to a small valid map, so the outcome can be put down to that
 * change. The last tests cover animations, including the choice of the frame to show.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "81.Components/Buffers/TilemapBuffer/CTilemapBuffer.h"
#include "88.Managers/ResourceMgrs/00/NStream.h"
#include "88.Managers/ResourceMgrs/TextureMgr/Texture.h"
#include "support/LogCapture.h"

namespace tdl::test {
namespace {

using nlohmann::json;
using testing::ElementsAre;

// Image paths are resolved against this file's folder, so "./gone.png" is asked for as
// "/maps/gone.png".
constexpr const wchar_t* kMapPath = L"/maps/m.json";

// The seed map of the fuzz corpus: two tilesets (first gids 1 and 101), an animated tile,
// the tile layers ground and walls and an object group.
std::string TownJson() {
    // If the file cannot be opened the text stays empty, which is not valid JSON, and the test
    // stops at its assertion on Load.
    std::ifstream in(std::string(TDL_SOURCE_DIR) + "/fuzz/corpus/tilemap/town.json");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Two tilesets made here agree in tile size, margin and spacing, as the loader demands, until a
// case changes one of them.
json Tileset(const std::string& image, int firstgid) {
    return {{"image", image},     {"firstgid", firstgid}, {"tilewidth", 32}, {"tileheight", 32}, {"imagewidth", 128},
            {"imageheight", 160}, {"margin", 0},          {"spacing", 0},    {"columns", 4},     {"tilecount", 16}};
}

// A small valid map: one tileset, one 2 x 2 tile layer.
json SmallMap() {
    // A brace list of pairs that each begin with a string becomes a JSON object; json::array is
    // spelled out where a list is meant, so that a single element is not taken for something else.
    return {
        {"tilesets", json::array({Tileset("./t.png", 1)})},
        {"infinite", false},
        {"orientation", "orthogonal"},
        {"width", 2},
        {"height", 2},
        {"tilewidth", 32},
        {"tileheight", 32},
        {"layers",
         json::array(
             {{{"name", "ground"}, {"type", "tilelayer"}, {"visible", true}, {"data", json::array({1, 0, 2, 3})}}})}};
}

// Loads map texts with every tileset image found as a blank texture (the paths asked are
// kept) and the loader's error channel captured.
class TilemapLoadTest : public testing::Test {
protected:
    // Returns what the loader returns. The outcome is left in map, and the lookups in asked and
    // textures, for the test to inspect.
    bool Load(const std::string& text) {
        return map.loadFromStream(NStream::Create(NFilepath(kMapPath), std::string(text)),
                                  [this](const NFilepath& path) {
                                      // Noted before the check for a missing image, so a path that
                                      // is not found is listed too.
                                      asked.push_back(path.GetText());
                                      // An empty pointer is how the lookup says that there is no
                                      // such image.
                                      if (path.GetText() == missing) return std::shared_ptr<Texture>();
                                      // A second owner is kept so that the test can look at what
                                      // the loader did to the texture.
                                      textures.push_back(std::make_shared<Texture>());
                                      return textures.back();
                                  });
    }

    // Declared before the map, so capturing begins before the map is built and ends after it is
    // destroyed.
    LogCapture capture;
    CTilemapBuffer map;
    std::vector<tstring> asked;
    std::vector<std::shared_ptr<Texture>> textures;
    tstring missing;
};

TEST_F(TilemapLoadTest, TheTownMapLoadsItsTilesetsLayersAndAnimation) {
    ASSERT_TRUE(Load(TownJson()));
    EXPECT_EQ(capture.ErrorChannel(), "");
    EXPECT_EQ(map._width, 4);
    EXPECT_EQ(map._height, 3);
    EXPECT_EQ(map._tilewidth, 32);
    EXPECT_EQ(map._tileheight, 32);
    // Inside the map's folder; the backslashes of the second image read as "/".
    EXPECT_THAT(asked, ElementsAre(L"/maps/../images/terrain.png", L"/maps/../images/props.png"));
    ASSERT_EQ(map._tileset_infos.size(), 2u);
    // The value is the tileset's index in _tileset_infos, not a path: ids from 1 belong to entry 0
    // and ids from 101 to entry 1.
    EXPECT_EQ(map._firstgid_to_tileset_filepath, (std::map<std::int32_t, std::int32_t>{{1, 0}, {101, 1}}));
    EXPECT_EQ(map._tileset_infos[1].columns, 2);
    // The total is the sum of the frames' durations, and the clock starts at 0.
    EXPECT_EQ(map._tileset_infos[0].animations.at(2).total_ms, 250.f);
    EXPECT_EQ(map._tileset_infos[0].animations.at(2).time_ms, 0.f);
    // Smoothing has to be off on the texture of each tileset.
    for (const auto& texture : textures) EXPECT_FALSE(texture->IsSmooth());
    // The object group has no entry.
    EXPECT_THAT(map._layer_names, ElementsAre(L"ground", L"walls"));
    // Cells are stored row by row: index 5 in a map 4 wide is row 1, column 1, counted from 0.
    EXPECT_THAT(map._layer_info.at(L"walls").data, ElementsAre(0, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0));
    EXPECT_TRUE(map._layer_info.at(L"ground").visible);
    EXPECT_EQ(map._filepath.GetText(), kMapPath);
}

TEST_F(TilemapLoadTest, CellValuesKeepTheirBitsUpTo32BitsAndOthersAreCutToTheEnginesInt) {
    json document = SmallMap();
    // One value for each kind of conversion. 4294967295 keeps its 32 bits and reads as -1, and
    // 2147483649, which is 2^31 + 1, reads as -2147483647. The fraction of 2.7 is dropped. Numbers
    // beyond 32 bits, 1e300 and 2^32, both become the lowest int.
    document["layers"][0]["data"] = json::array({4294967295u, 2147483649u, 2.7, -5, 1e300, 4294967296u});
    ASSERT_TRUE(Load(document.dump()));
    constexpr std::int32_t kLowest = std::numeric_limits<std::int32_t>::min();
    // The flip flags make an id negative; 2^32 is beyond 32 bits.
    EXPECT_THAT(map._layer_info.at(L"ground").data, ElementsAre(-1, -2147483647, 2, -5, kLowest, kLowest));
}

TEST_F(TilemapLoadTest, ASecondLayerOfTheSameNameAppendsToTheFirst) {
    json document = SmallMap();
    document["layers"].push_back(document["layers"][0]);
    ASSERT_TRUE(Load(document.dump()));
    // The name is listed twice but has a single entry in _layer_info, where the cells of both
    // layers follow one another: 4 + 4 = 8.
    EXPECT_THAT(map._layer_names, ElementsAre(L"ground", L"ground"));
    EXPECT_THAT(map._layer_info.at(L"ground").data, ElementsAre(1, 0, 2, 3, 1, 0, 2, 3));
}

TEST_F(TilemapLoadTest, InvalidJsonIsReportedOnce) {
    // The text is 18 bytes long and ends inside the list, so the parser stops at column 19. The
    // second half of the message is the JSON library's own wording and may change with it.
    EXPECT_FALSE(Load("{\"tilesets\": [1, 2"));
    EXPECT_EQ(capture.ErrorChannel(), "invalid json. filepath: '/maps/m.json': syntax error while parsing array - "
                                      "unexpected end of input; expected ']' (at line 1, column 19, byte 18)\n");
    // The path is set even when loading fails.
    EXPECT_EQ(map._filepath.GetText(), kMapPath);
}

// One edit of the small valid map and its expected outcome. The error is compared with the whole
// channel, so an empty one demands silence there even when the map is refused.
struct Case {
    const char* name;
    std::function<void(json&)> change;
    bool loads;
    std::string error;  // the loader's own message, or none
};

// Compared letter for letter with the loader's output, newline included, so the two must be
// changed together.
const std::string kVarying = "embedded tilsets cannot have varying properties\n";

// Also expected for "./" alone: the prefix must be followed by at least one more character.
std::string NotRelative(const std::string& image) {
    return "relative_filepath: '" + image + "' does not start with './'\n";
}

// These return references into the document, so assigning to the result or erasing from it edits
// the map itself. Adding a tileset may move the list, so a reference must not be kept across that.
json& Layer(json& d) { return d["layers"][0]; }
json& FirstTileset(json& d) { return d["tilesets"][0]; }
// Adds a tileset whose ids start at 101. The change is made before the push, because the document
// receives a copy.
void SecondTileset(json& d, const std::function<void(json&)>& change) {
    json second = Tileset("./u.png", 101);
    change(second);
    d["tilesets"].push_back(second);
}

// The names become test names. kVarying must stay above this table: objects at this level are
// initialised in the order they are written. In SameImageTwiceRefused the two names differ only in
// case, "./t.png" and "./T.png", and still count as one image.
const Case kCases[] = {
    {"EmptyTilesetsLoad", [](json& d) { d["tilesets"] = json::array(); }, true, ""},
    {"ParentFolderImageRefused", [](json& d) { FirstTileset(d)["image"] = "../t.png"; }, false,
     NotRelative("../t.png")},
    {"BareImageNameRefused", [](json& d) { FirstTileset(d)["image"] = "t.png"; }, false, NotRelative("t.png")},
    {"DotSlashAloneRefused", [](json& d) { FirstTileset(d)["image"] = "./"; }, false, NotRelative("./")},
    {"VaryingTileWidthRefused", [](json& d) { SecondTileset(d, [](json& t) { t["tilewidth"] = 16; }); }, false,
     kVarying},
    {"VaryingTileHeightRefused", [](json& d) { SecondTileset(d, [](json& t) { t["tileheight"] = 16; }); }, false,
     kVarying},
    {"VaryingMarginRefused", [](json& d) { SecondTileset(d, [](json& t) { t["margin"] = 1; }); }, false, kVarying},
    {"VaryingSpacingRefused", [](json& d) { SecondTileset(d, [](json& t) { t["spacing"] = 2; }); }, false, kVarying},
    {"DifferentImageSizeAndColumnsAccepted",
     [](json& d) {
         // Only tile size, margin and spacing have to agree between tilesets; the image's size and
         // its columns may differ.
         SecondTileset(d, [](json& t) {
             t["imagewidth"] = 64;
             t["columns"] = 2;
         });
     },
     true, ""},
    {"SameImageTwiceRefused", [](json& d) { SecondTileset(d, [](json& t) { t["image"] = "./T.png"; }); }, false, ""},
    {"MissingImageFileRefused", [](json& d) { FirstTileset(d)["image"] = "./gone.png"; }, false, ""},
    {"ExternalTilesetRefused", [](json& d) { FirstTileset(d).erase("image"); }, false, ""},
    {"InfiniteRefused", [](json& d) { d["infinite"] = true; }, false, ""},
    {"InfiniteMissingRefused", [](json& d) { d.erase("infinite"); }, false, ""},
    {"IsometricRefused", [](json& d) { d["orientation"] = "isometric"; }, false, ""},
    {"OtherLayerTypeSkipped",
     [](json& d) {
         // It has neither "visible" nor "data", which a tile layer needs, and still loads because
         // its type is looked at first.
         d["layers"].push_back({{"name", "spawns"}, {"type", "objectgroup"}});
     },
     true, ""},
    {"TileLayerWithoutVisibleRefused", [](json& d) { Layer(d).erase("visible"); }, false, ""},
    {"LayerWithoutNameRefused", [](json& d) { Layer(d).erase("name"); }, false, ""},
    {"LayerNameNotTextRefused", [](json& d) { Layer(d)["name"] = 3; }, false, ""},
    {"CellNotANumberRefused", [](json& d) { Layer(d)["data"][1] = "2"; }, false, ""},
    {"BooleanSizeRefused", [](json& d) { d["width"] = true; }, false, ""},
    {"NoFirstgidRefused", [](json& d) { FirstTileset(d).erase("firstgid"); }, false, ""},
    {"FirstgidTextRefused", [](json& d) { FirstTileset(d)["firstgid"] = "1"; }, false, ""},
    {"NoLayersRefused", [](json& d) { d.erase("layers"); }, false, ""},
    {"TilesetsNotAListRefused", [](json& d) { d["tilesets"] = json::object(); }, false, ""},
    {"DocumentNotAnObjectRefused", [](json& d) { d = json::array({1}); }, false, ""},
    // Sizes the drawing divides by or multiplies.
    {"ZeroWidthRefused", [](json& d) { d["width"] = 0; }, false, ""},
    {"ZeroHeightRefused", [](json& d) { d["height"] = 0; }, false, ""},
    {"NegativeTileWidthRefused", [](json& d) { d["tilewidth"] = -32; }, false, ""},
    {"ZeroTileHeightRefused", [](json& d) { d["tileheight"] = 0; }, false, ""},
    {"ZeroColumnsRefused", [](json& d) { FirstTileset(d)["columns"] = 0; }, false, ""},
    {"ZeroImageWidthRefused", [](json& d) { FirstTileset(d)["imagewidth"] = 0; }, false, ""},
    {"ZeroImageHeightRefused", [](json& d) { FirstTileset(d)["imageheight"] = 0; }, false, ""},
    {"ZeroTilesetTileWidthRefused", [](json& d) { FirstTileset(d)["tilewidth"] = 0; }, false, ""},
    {"CellCountBeyond32BitsRefused",
     [](json& d) {
         // 65536 x 65536 = 2^32 cells, while the pixel width, 65536 x 32 = 2^21, still fits: only
         // the cell count is out of range.
         d["width"] = 65536;
         d["height"] = 65536;
     },
     false, ""},
    {"PixelWidthBeyond32BitsRefused",
     [](json& d) {
         // 2^26 x 64 = 2^32 pixels, while the cell count, 2^26 x 2 = 2^27, stays in range.
         d["width"] = 1 << 26;
         d["tilewidth"] = 64;
     },
     false, ""},
    {"LargestPixelWidthAccepted",
     [](json& d) {
         // 2^25 x 63 = 2113929216, just under the largest int, 2147483647; a tile width of 64
         // would give 2^31, one too many. It also shows that the map's tile width need not equal
         // the tileset's 32.
         d["width"] = 1 << 25;
         d["height"] = 1;
         d["tilewidth"] = 63;
     },
     true, ""},
    // Animations.
    {"AnimationWithoutIdRefused",
     [](json& d) {
         // The frame is complete; what is missing is the id of the tile it animates.
         FirstTileset(d)["tiles"] = {{{"animation", {{{"duration", 100}, {"tileid", 1}}}}}};
     },
     false, ""},
    {"FrameWithoutDurationRefused",
     [](json& d) {
         FirstTileset(d)["tiles"] = {{{"id", 0}, {"animation", {{{"tileid", 1}}}}}};
     },
     false, ""},
    {"FrameWithoutTileidRefused",
     [](json& d) {
         FirstTileset(d)["tiles"] = {{{"id", 0}, {"animation", {{{"duration", 1}}}}}};
     },
     false, ""},
    {"TileWithoutAnimationIgnored",
     [](json& d) {
         // A tile may be listed for reasons other than an animation, so an id alone is no error.
         FirstTileset(d)["tiles"] = {{{"id", 0}}};
     },
     true, ""},
    {"TileNotAnObjectRefused", [](json& d) { FirstTileset(d)["tiles"] = {7}; }, false, ""},
};

// Takes Load and the captured channel from the fixture and one table entry from the parameter.
class TilemapRefusalTest : public TilemapLoadTest, public testing::WithParamInterface<Case> {};

TEST_P(TilemapRefusalTest, LoadsOrRefusesWithItsMessage) {
    const Case& c = GetParam();
    // Set for all cases, but only the one that names "./gone.png" runs into it.
    missing = L"/maps/gone.png";
    json document = SmallMap();
    c.change(document);
    EXPECT_EQ(Load(document.dump()), c.loads);
    // Checked for the accepted maps as well, which must load without a word.
    EXPECT_EQ(capture.ErrorChannel(), c.error);
}

// The test library wants these names unique and made of letters, digits or underscores, which
// binds the first column of the table.
INSTANTIATE_TEST_SUITE_P(Maps, TilemapRefusalTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST_F(TilemapLoadTest, AnAnimationOfTwoFramesSumsTheirDurations) {
    json document = SmallMap();
    // The same tile is listed twice with one frame each: the second entry adds to the animation
    // instead of replacing it, so the total is 100 + 150 = 250 and the frames keep their order.
    FirstTileset(document)["tiles"] = {{{"id", 2}, {"animation", {{{"duration", 100}, {"tileid", 3}}}}},
                                       {{"id", 2}, {"animation", {{{"duration", 150}, {"tileid", 4}}}}}};
    ASSERT_TRUE(Load(document.dump()));
    const CTilemapBuffer::TileAnimation& animation = map._tileset_infos[0].animations.at(2);
    EXPECT_EQ(animation.total_ms, 250.f);
    ASSERT_EQ(animation.frames.size(), 2u);
    EXPECT_EQ(animation.frames[1].tileid, 4);
}

TEST_F(TilemapLoadTest, AnAnimatedTileShowsTheFrameItsClockSelects) {
    CTilemapBuffer::TilesetInfo tileset;
    // A total of 200 ms with the clock at 0, and two frames of 100 ms that show tiles 3 and 4.
    tileset.animations[2] = {200.f, 0.f, {{3, 100.f}, {4, 100.f}}};
    CTilemapBuffer::TileAnimation& animation = tileset.animations[2];
    // A frame includes its end: at exactly 100 ms the first is still shown, and the second begins
    // just after.
    const struct {
        float time_ms;
        std::int64_t shown;
    } clocks[] = {{0.f, 3}, {100.f, 3}, {100.5f, 4}, {199.f, 4}};
    for (const auto& clock : clocks) {
        animation.time_ms = clock.time_ms;
        EXPECT_EQ(CTilemapBuffer::ShownTile(tileset, 2), clock.shown) << clock.time_ms;
    }
    // A tile without an animation is shown as itself.
    EXPECT_EQ(CTilemapBuffer::ShownTile(tileset, 1), 1);
    // A cycle of 0 ms: the clock is not a number and the tile shows itself.
    animation = {0.f, std::numeric_limits<float>::quiet_NaN(), {{3, 0.f}}};
    // Comparisons with a value that is not a number are false, so the clock selects no frame and
    // the tile's own id has to come back.
    EXPECT_EQ(CTilemapBuffer::ShownTile(tileset, 2), 2);
}

}  // namespace
}  // namespace tdl::test
