/*
 * Checks tilemaps loaded through their pool inside a running engine: sharing by path, the sheet
 * textures a map holds, the log left by refused maps, and animation clocks that move with the
 * frames. The fixture writes the town map, its two sheets and a long-waiting main script before it
 * starts the runner. Tests then add maps of their own, request them through Get, and look at the
 * buffer or the runner's log.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "81.Components/Buffers/TilemapBuffer/CTilemapBuffer.h"
#include "88.Managers/ResourceMgrs/TextureMgr/Texture.h"
#include "88.Managers/ResourceMgrs/TilemapBufferMgr/TilemapBufferMgr.h"
#include "support/ImageFiles.h"
#include "support/ScriptRunner.h"
#include "support/TempProject.h"

namespace tdl::test {
namespace {

using testing::Contains;

// The map comes from the fuzz corpus in the source tree, so changing its sheets or its animated
// tile also changes what these tests must expect. If the file cannot be opened, the result is an
// empty string.
std::string TownJson() {
    std::ifstream in(std::string(TDL_SOURCE_DIR) + "/fuzz/corpus/tilemap/town.json");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The image path is pasted into the JSON unescaped, so it must not contain quotes or backslashes.
std::string OneTilesetMap(const std::string& image) {
    return R"({"tilesets":[{"image":")" + image +
           R"(","firstgid":1,"tilewidth":32,"tileheight":32,"imagewidth":32,"imageheight":32,"margin":0,"spacing":0,"columns":1,"tilecount":1}],
"infinite":false,"orientation":"orthogonal","width":1,"height":1,"tilewidth":32,"tileheight":32,"layers":[]})";
}

// The engine on a project with the town map and its two sheets.
class TilemapBufferMgrTest : public testing::Test {
protected:
    void SetUp() override {
        project.Write("Data/Maps/town.json", TownJson());
        // The samples number width × height × 4 channels. The two sheets differ in size, which
        // lets a test tell their textures apart.
        project.Write("Data/Images/terrain.png", Png8(128, 160, 4, std::vector<std::uint8_t>(128 * 160 * 4, 200)));
        project.Write("Data/Images/props.png", Png8(64, 64, 4, std::vector<std::uint8_t>(64 * 64 * 4, 100)));
        ScriptRunner::Options options;
        options.frameMs = 50.0;
        // Objects and maps are stepped while a main script runs.
        project.Write("Data/Scripts/main.txt", "wait 100000\n");
        runner = std::make_unique<ScriptRunner>(project, options);
        EXPECT_TRUE(runner->Start(L"main.txt"));
        runner->Log();
    }

    static std::shared_ptr<CTilemapBuffer> Get(const wchar_t* path) {
        return CTilemapBufferMgr::GetInstance().GetResource(NFilepath(path), StreamLifetime::temporary);
    }

    TempProject project;
    // Declared after the project it works on, so it is destroyed first.
    std::unique_ptr<ScriptRunner> runner;
};

TEST_F(TilemapBufferMgrTest, AMapIsPooledWithTheTexturesOfItsSheets) {
    const auto town = Get(L"/Maps/Town.json");
    ASSERT_TRUE(town);
    // The same path in another case must give the same buffer, not a second load.
    EXPECT_EQ(Get(L"/maps/town.json"), town);
    ASSERT_EQ(town->_tileset_textures.size(), 2u);
    EXPECT_EQ(town->_tileset_textures[0]->getTextureSize(), (CoreMath::Vector2<int>{128, 160}));
    EXPECT_EQ(town->_tileset_textures[1]->getTextureSize(), (CoreMath::Vector2<int>{64, 64}));
}

TEST_F(TilemapBufferMgrTest, ASheetOutsideTheProjectIsNotFoundAndThePoolReportsTheMap) {
    // The write directory lies beside the project folder.
    project.Write("outside.png", Png8(32, 32, 4, std::vector<std::uint8_t>(32 * 32 * 4, 50)),
                  TempProject::Where::write);
    // From Data/Maps, three steps up lead through Data and the project folder to its parent, where
    // write/outside.png does exist. The refusal thus comes from where the sheet lies, not from a
    // missing file.
    project.Write("Data/Maps/out.json", OneTilesetMap("./../../../write/outside.png"));
    EXPECT_FALSE(Get(L"/maps/out.json"));
    EXPECT_THAT(runner->Log(), Contains(L"failed to load: '/maps/out.json': the file is corrupt"));
}

TEST_F(TilemapBufferMgrTest, ARefusedMapIsReportedByThePool) {
    project.Write("Data/Maps/bad.json", "{ not json");
    EXPECT_FALSE(Get(L"/maps/bad.json"));
    // The log is taken once and kept, because two messages are looked for in it.
    const std::vector<std::wstring> log = runner->Log();
    EXPECT_THAT(log, Contains(L"invalid json. filepath: '/maps/bad.json': syntax error while parsing object key - "
                              L"invalid literal; last read: '{ no'; expected string literal (at line 1, column 4, "
                              L"byte 3)"));
    EXPECT_THAT(log, Contains(L"failed to load: '/maps/bad.json': the file is corrupt"));
}

TEST_F(TilemapBufferMgrTest, EveryPooledMapAdvancesItsOwnClockOncePerFrame) {
    const auto town = Get(L"/maps/town.json");
    ASSERT_TRUE(town);
    // A reference into the live buffer, so later reads see the clock move. town must stay held
    // while it is used.
    const CTilemapBuffer::TileAnimation& animation = town->_tileset_infos[0].animations.at(2);
    runner->StepFrames(1);
    const float afterOne = animation.time_ms;
    EXPECT_GT(afterOne, 0.f);
    // Starting from the measured value avoids assuming what the first frame added. If it was 50,
    // the sum is 250 and the clock is back at 0.
    runner->StepFrames(4);
    // Four more frames of 50 ms: the 100 + 150 ms cycle wraps.
    EXPECT_FLOAT_EQ(animation.time_ms, std::fmod(afterOne + 200.f, 250.f));
}

}  // namespace
}  // namespace tdl::test
