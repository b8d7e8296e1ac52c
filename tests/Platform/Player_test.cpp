#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stb_image.h>
#include <pugixml.hpp>

#include <array>
#include <string>
#include <vector>

#include "00.Core/CoreMgr.h"
#include "00.Core/HostApp.h"
#include "88.Managers/GameStateMgr/GameStateMgr.h"
#include "88.Managers/ResourceMgrs/00/StreamLoadMgr.h"
#include "89.Misc/Helper_xml.h"
#include "support/EngineRun.h"
#include "support/ImageFiles.h"
#include "support/PlayerRun.h"
#include "support/TempProject.h"

namespace tdl {
namespace {

using testing::HasSubstr;

constexpr const char* kUsage =
    "usage: tdl-player <project-folder> [--headless] [--frames N] [--screenshot FILE.png] "
    "[--screenshot-at N FILE.png]... [--fixed-time-step MS]";

class Player : public testing::Test {
protected:
    std::string Folder() const { return project.Path(""); }
    void WriteGame() { test::EngineRun::WriteGame(project, "main.txt", "x = 1\nwaitClick\n"); }
    test::PlayerRun Headless(const std::vector<std::string>& extra) {
        std::vector<std::string> arguments{Folder(), "--headless"};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        return test::RunPlayer(arguments);
    }
    // The global file the run left, read the way the engine reads it.
    bool GlobalFileHasReadTracker() {
        HostApp app(RunMode::application);
        CoreMgr::Create(&app);
        NHelperXML::ForgetRememberedAnswers();
        CStreamLoadMgr::Create(std::uint8_t{1});
        const tstring directory = project.ReadDirectory();
        EXPECT_TRUE(CStreamLoadMgr::GetInstance().Init(directory, directory));
        CGameStateMgr::Create();
        const bool has = !CGameStateMgr::GetInstance().GetGlobalDoc().child("ReadTracker").empty();
        CGameStateMgr::Destroy();
        CStreamLoadMgr::GetInstance().StopWorker();
        CStreamLoadMgr::Destroy();
        CoreMgr::Destroy();
        NHelperXML::ForgetRememberedAnswers();
        return has;
    }

    using Rgb = std::array<int, 3>;
    // The pixel in the middle of a PNG file; -1s when it does not load.
    static Rgb CentrePixel(const std::string& path) {
        int width = 0;
        int height = 0;
        int channels = 0;
        stbi_uc* pixels = stbi_load(path.c_str(), &width, &height, &channels, 3);
        if (!pixels) return {-1, -1, -1};
        const stbi_uc* centre = pixels + ((height / 2) * width + width / 2) * 3;
        const Rgb rgb{centre[0], centre[1], centre[2]};
        stbi_image_free(pixels);
        return rgb;
    }

    test::TempProject project;
};

TEST_F(Player, BadCommandLinesShowTheReasonAndTheUsage) {
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        const char* reason;
    } const cases[] = {
        {"NoFolder", {}, "tdl-player: no project folder given"},
        {"MissingValue", {"game", "--frames"}, "tdl-player: --frames needs a value"},
        {"NoFrames", {"game", "--frames", "0"}, "tdl-player: --frames needs a whole number of at least 1, not '0'"},
        {"NotANumber", {"game", "--frames", "5x"}, "tdl-player: --frames needs a whole number of at least 1, not '5x'"},
        {"StepTooShort",
         {"game", "--fixed-time-step", "1"},
         "tdl-player: --fixed-time-step needs a whole number of milliseconds of at least 2, not '1'"},
        {"ShotWithoutFile",
         {"game", "--screenshot-at", "5"},
         "tdl-player: --screenshot-at needs a frame number and a file name"},
        {"ShotAtFrameZero",
         {"game", "--screenshot-at", "0", "a.png"},
         "tdl-player: --screenshot-at needs a frame number of at least 1, not '0'"},
        {"ShotWithEmptyFile", {"game", "--screenshot-at", "3", ""}, "tdl-player: --screenshot-at needs a file name"},
        {"UnknownOption", {"game", "--fast"}, "tdl-player: unknown option '--fast'"},
        {"TwoFolders", {"game", "other"}, "tdl-player: one project folder only, not also 'other'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const test::PlayerRun run = test::RunPlayer(c.arguments);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.output, std::string(c.reason) + "\n" + kUsage + "\n");
    }
}

TEST_F(Player, AFolderThatIsNoProjectIsNamed) {
    const test::PlayerRun missing = test::RunPlayer({Folder() + "nothing", "--headless"});
    EXPECT_EQ(missing.exitCode, 3);
    EXPECT_EQ(missing.output, "tdl-player: no project folder at '" + Folder() + "nothing/'\n");

    project.MakeFolder("Data");
    const test::PlayerRun noSettings = Headless({});
    EXPECT_EQ(noSettings.exitCode, 3);
    EXPECT_EQ(noSettings.output,
              "tdl-player: the project folder '" + Folder() + "' has no settings file (Config/settings.xml)\n");
}

TEST_F(Player, AnEngineThatCannotStartEndsWithTheLogsPath) {
    WriteGame();
    project.Remove("Data/Scripts/main.txt");
    const test::PlayerRun run = Headless({"--frames", "3"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_THAT(run.output, HasSubstr("tdl-player: the engine did not start (the reason is above); the log is at '" +
                                      Folder() + "debug.txt'\n"));
    EXPECT_THAT(run.output, HasSubstr("tdl::CVNLayerMgr::GetInstance().Init()"));
}

TEST_F(Player, AScreenshotShowsTheClearColourAndRepeatsAtAFixedStep) {
    WriteGame();
    const std::string first = Folder() + "first.png";
    const std::string second = Folder() + "second.png";
    const test::PlayerRun run = Headless({"--frames", "20", "--fixed-time-step", "16", "--screenshot", first});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ASSERT_EQ(Headless({"--frames", "20", "--fixed-time-step", "16", "--screenshot", second}).exitCode, 0);
    EXPECT_EQ(project.Read("first.png"), project.Read("second.png"));

    int width = 0;
    int height = 0;
    int channels = 0;
    stbi_uc* pixels = stbi_load(first.c_str(), &width, &height, &channels, 4);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(width, 64);
    EXPECT_EQ(height, 48);
    // The default windowClearColour, opaque black.
    bool allClear = true;
    for (int i = 0; i < width * height; ++i) {
        allClear = allClear && pixels[i * 4] == 0 && pixels[i * 4 + 1] == 0 && pixels[i * 4 + 2] == 0 &&
                   pixels[i * 4 + 3] == 255;
    }
    stbi_image_free(pixels);
    EXPECT_TRUE(allClear);
    EXPECT_TRUE(GlobalFileHasReadTracker()) << "the read lines are kept after the last frame";
}

// Each --screenshot-at picture is the frame of its number: the script shows a red picture
// 100 ms in, so at 16 ms a frame the 3rd frame is still clear and the 20th is red.
TEST_F(Player, ScreenshotsAtFramesShowThoseFrames) {
    test::EngineRun::WriteGame(project, "main.txt", "wait 100\nbg red red.png\nwait\n");
    std::vector<std::uint8_t> red;
    for (int i = 0; i < 64 * 48; ++i) red.insert(red.end(), {255, 0, 0});
    project.Write("Data/Images/red.png", test::Png8(64, 48, 3, red));
    const test::PlayerRun run = Headless({"--frames", "20", "--fixed-time-step", "16", "--screenshot-at", "3",
                                          Folder() + "early.png", "--screenshot-at", "20", Folder() + "late.png"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(CentrePixel(Folder() + "early.png"), (Rgb{0, 0, 0}));
    EXPECT_EQ(CentrePixel(Folder() + "late.png"), (Rgb{255, 0, 0}));
}

TEST_F(Player, AScreenshotAtAFrameNeverReachedFails) {
    WriteGame();
    const test::PlayerRun run = Headless({"--frames", "4", "--screenshot-at", "9", Folder() + "late.png"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_THAT(run.output, HasSubstr("tdl-player: the screenshot of frame 9 was not written to '" + Folder() +
                                      "late.png'; the log is at '" + Folder() + "debug.txt'\n"));
    EXPECT_FALSE(project.Exists("late.png"));
}

TEST_F(Player, AScreenshotThatCannotBeWrittenFails) {
    WriteGame();
    const std::string target = Folder() + "missing/shot.png";
    const test::PlayerRun run = Headless({"--frames", "2", "--screenshot", target});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_THAT(run.output, HasSubstr("tdl-player: the screenshot was not written to '" + target +
                                      "'; the log is at '" + Folder() + "debug.txt'\n"));
    EXPECT_FALSE(project.Exists("missing/shot.png"));
}

TEST_F(Player, ACloseRequestEndsThePlayAndKeepsTheReadLines) {
    WriteGame();
    // The player gets the close request a few seconds in; it has no frame limit.
    const test::PlayerRun run = test::RunPlayer(
        {"--preserve-status", "-s", "TERM", "4", TDL_PLAYER_PATH, Folder(), "--headless"}, {}, "timeout");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(GlobalFileHasReadTracker());
}

TEST_F(Player, PlaysInAWindowUnderTheOffscreenDriver) {
    WriteGame();
    const test::PlayerRun run = test::RunPlayer({Folder(), "--frames", "5"}, {"SDL_VIDEODRIVER=offscreen"});
    EXPECT_EQ(run.exitCode, 0) << run.output;
}

}  // namespace
}  // namespace tdl
