#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <utility>
#include <vector>

#include "87.CmdHandlers/ImageCommandTest.h"

namespace tdl::test {

// A map in Tiled's JSON layout: `width` x `height` cells of `tile` pixels with one embedded
// tileset, the 2 x 2 tiles of 32 pixels of Images/tiles.png, the tile layers given (cells
// row by row) and an object group "spawns" after them.
inline std::string TiledMapJson(int width, int height, int tile,
                                const std::vector<std::pair<std::string, std::vector<int>>>& layers) {
    nlohmann::json document = {{"tilesets",
                                {{{"image", "./../images/tiles.png"},
                                  {"firstgid", 1},
                                  {"tilewidth", tile},
                                  {"tileheight", tile},
                                  {"imagewidth", 64},
                                  {"imageheight", 64},
                                  {"margin", 0},
                                  {"spacing", 0},
                                  {"columns", 2},
                                  {"tilecount", 4}}}},
                               {"infinite", false},
                               {"orientation", "orthogonal"},
                               {"width", width},
                               {"height", height},
                               {"tilewidth", tile},
                               {"tileheight", tile},
                               {"layers", nlohmann::json::array()}};
    for (const auto& [name, cells] : layers) {
        document["layers"].push_back({{"name", name}, {"type", "tilelayer"}, {"visible", true}, {"data", cells}});
    }
    document["layers"].push_back({{"name", "spawns"}, {"type", "objectgroup"}});
    return document.dump();
}

// The picture commands' project with tile maps: a sheet "tiles.png" of 2 x 2 tiles of 32
// pixels, and maps written by the test.
class MapCommandTest : public ImageCommandTest {
protected:
    using Layers = std::vector<std::pair<std::string, std::vector<int>>>;

    void SetUp() override {
        ImageCommandTest::SetUp();
        Image("tiles.png", 64, 64, kRed);
        Image("sheet.png", 128, 256, kRed);
    }

    // Data/Maps/<file>: TiledMapJson of the arguments.
    void Map(const std::string& file, int width, int height, int tile, const Layers& layers) {
        project.Write("Data/Maps/" + file, TiledMapJson(width, height, tile, layers));
    }

    // A map of `width` x `height` walkable cells (id 1) of 32 pixels, layer "ground".
    void OpenMap(const std::string& file, int width, int height) {
        Map(file, width, height, 32, {{"ground", std::vector<int>(static_cast<std::size_t>(width * height), 1)}});
    }
};

}  // namespace tdl::test
