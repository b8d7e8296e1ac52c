#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "support/EngineRun.h"
#include "support/ImageFiles.h"
#include "support/PlayerRun.h"
#include "support/SoundFiles.h"
#include "support/TempProject.h"

// A run at a fixed step repeats whatever the game draws at random or reads from the
// calendar: sparks, random numbers, shuffles, Lua's numbers and the date of a save. --seed
// chooses another sequence. It repeats however fast the loader's worker reads the files the
// scripts ask for, and whatever Lua's memory looks like.
namespace tdl {
namespace {

using testing::EndsWith;

// Sparks thrown from the bottom of the 64 x 48 screen, a random number, a shuffled list, a
// number Lua draws and a save 1.5 s into the game, whose date the log shows beside the
// others.
const char* const kGame =
    "globalvar vn_save_time_format = \"%Y/%m/%d %H:%M:%S\"\n"
    "particleMaker sparks spark.png 32 44 0 400 1200 60\n"
    "velocityRange sparks -40 -90 0 40 -30 0\n"
    "positionRange sparks -20 0 0 20 0 0\n"
    "var r = tdRandom(1, 1000000)\n"
    "var deck = tdCreateVarList(0, 0)\n"
    "(tdListPushBack(deck, 1))\n(tdListPushBack(deck, 2))\n(tdListPushBack(deck, 3))\n"
    "(tdListPushBack(deck, 4))\n(tdListPushBack(deck, 5))\n(tdListPushBack(deck, 6))\n"
    "(tdShuffle(deck))\n"
    "lua tdLog(\"lua drew \" .. math.random(1, 1000000))\n"
    "wait 1500\n"
    "save 1\n"
    "var when = tdSaveInfo(1, \"date\")\n"
    "SystemLog \"drawn: {{r}} {{deck[0]}}{{deck[1]}}{{deck[2]}}{{deck[3]}}{{deck[4]}}{{deck[5]}} {{when}}\"\n"
    "wait\n";

// What one run left: its last frame as a PNG file, the log lines of what it drew, its slot.
struct PlayedRun {
    int exitCode = 0;
    std::string output;
    std::string screenshot;
    std::string drawn;
    std::string luaDrew;
    std::string slot;
};

class PlayerRepeatableRuns : public testing::Test {
protected:
    void SetUp() override {
        test::EngineRun::WriteGame(project, "main.txt", kGame);
        project.Write("Data/Images/spark.png", test::Png8(2, 2, 4, std::vector<std::uint8_t>(2 * 2 * 4, 255)));
    }

    // A headless run of 120 frames of 16 ms, with these options; the calendar in UTC.
    PlayedRun Play(const std::vector<std::string>& options) {
        std::vector<std::string> arguments{project.Path(""),    "--headless", "--frames",     "120",
                                           "--fixed-time-step", "16",         "--screenshot", project.Path("last.png")};
        arguments.insert(arguments.end(), options.begin(), options.end());
        const test::PlayerRun player = test::RunPlayer(arguments, {"TZ=UTC"});
        PlayedRun run;
        run.exitCode = player.exitCode;
        run.output = player.output;
        run.screenshot = project.Read("last.png");
        run.drawn = LogLine("drawn: ");
        run.luaDrew = LogLine("lua drew ");
        run.slot = project.Read("SaveData/saveslot1.mcdat");
        project.Remove("last.png");
        project.Remove("SaveData/saveslot1.mcdat");
        return run;
    }

    // The log's line that starts with `text` after its frame ("[frame 94] "), without the
    // frame and the line end; empty when there is none.
    std::string LogLine(const std::string& text) const {
        const std::string log = project.Read("debug.txt");
        const std::size_t found = log.find("] " + text);
        if (found == std::string::npos) return std::string();
        const std::size_t start = found + 2;
        return log.substr(start, log.find('\r', start) - start);
    }

    test::TempProject project;
};

TEST_F(PlayerRepeatableRuns, TwoRunsAreAlikeByteForByteAndAnotherSeedDiffers) {
    const PlayedRun first = Play({});
    const PlayedRun second = Play({});
    const PlayedRun seeded = Play({"--seed", "2"});
    for (const PlayedRun* run : {&first, &second, &seeded}) {
        ASSERT_EQ(run->exitCode, 0) << run->output;
        ASSERT_FALSE(run->screenshot.empty());
        ASSERT_FALSE(run->slot.empty());
        ASSERT_FALSE(run->luaDrew.empty()) << run->output;
    }
    // The calendar starts at 2000-01-01 00:00:00 and moves with the game's clock.
    EXPECT_THAT(first.drawn, EndsWith(" 2000/01/01 00:00:01"));
    EXPECT_EQ(second.drawn, first.drawn);
    EXPECT_EQ(second.luaDrew, first.luaDrew);
    EXPECT_TRUE(second.screenshot == first.screenshot) << "the sparks differ";
    EXPECT_TRUE(second.slot == first.slot) << "the slots differ";

    EXPECT_THAT(seeded.drawn, EndsWith(" 2000/01/01 00:00:01"));
    EXPECT_NE(seeded.drawn, first.drawn);
    EXPECT_NE(seeded.luaDrew, first.luaDrew);
    EXPECT_FALSE(seeded.screenshot == first.screenshot) << "another seed throws the same sparks";
}

// ---- twin runs: the same game with the frames held up while the loader's worker reads

// A game's files: project path and bytes.
using GameFiles = std::vector<std::pair<std::string, std::string>>;

struct TwinGame {
    const char* name;
    std::function<GameFiles()> files;  // made when the case runs, not when the program starts
};

// Defines `stall()`, which holds the frames' thread for STALL_MS milliseconds of the process's
// time when that is set in the environment, and does nothing otherwise.
const char* const kStallFunction =
    "lua function stall() local ms = tonumber(os.getenv('STALL_MS')) if ms then local t = os.clock() "
    "while os.clock() - t < ms / 1000 do end end end\n";

// Started by the main script's second line; a script beside the main one reads a line a
// frame, so its `stall()` runs on frame 4, in the middle of the scripts' turns: after the
// main script's line that asks for a file, before the turn of the script started after it.
const char* const kStaller = "var s = 0\nvar s = 1\nlua stall()\n";

std::string Picture(int side, std::uint8_t shade) {
    return test::Png8(side, side, 3, std::vector<std::uint8_t>(static_cast<std::size_t>(side * side * 3), shade));
}

// The main script reads a picture every frame while a script beside it waits for a file of
// its own (`sideLine` asks for one of `sideFiles`): it goes on once no file is being read when
// its turn comes.
GameFiles BesideThePictures(const std::string& sideLine, GameFiles sideFiles) {
    std::string main = std::string(kStallFunction) + "parallel_script staller.txt\nparallel_script side.txt\n";
    GameFiles files = std::move(sideFiles);
    files.emplace_back("Data/Scripts/staller.txt", kStaller);
    files.emplace_back("Data/Scripts/side.txt", sideLine + "\nSystemLog \"the side script went on\"\n");
    for (int i = 1; i <= 8; ++i) {
        const std::string name = "p" + std::to_string(i) + ".png";
        main += "bg a " + name + "\n";
        // Large enough that decoding it takes the worker longer than a turn of the scripts.
        files.emplace_back("Data/Images/" + name, Picture(512, static_cast<std::uint8_t>(20 * i)));
    }
    files.emplace_back("Data/Scripts/main.txt", main + "SystemLog \"the main script read its pictures\"\nwait\n");
    return files;
}

// A picture asked for while text is skipped, on the frame where a script beside the main one
// stops skipping: what the loader logs as it reads the picture is in the log or not.
GameFiles ReadingWhileSkipping() {
    const std::string main = std::string(kStallFunction) +
                             "textSkipMode 0\nparallel_script staller.txt\nparallel_script reader.txt\nwait 10\n"
                             "textReadSkip true\nSystemLog \"skipping\"\nbg a big.png\nSystemLog \"shown\"\nwait\n";
    // 16 MiB to read: the script beside it stops skipping before the worker is done.
    return {{"Data/Scripts/main.txt", main},
            {"Data/Scripts/staller.txt", kStaller},
            {"Data/Scripts/reader.txt", "var r = 0\ntextReadSkip false\nSystemLog \"reading\"\n"},
            {"Data/Images/big.png", test::WithPrivateChunk(Picture(8, 90), std::size_t{16} << 20)}};
}

// Lua walks tables with `pairs`, in an order that its hashes of the keys choose, and leaves
// garbage behind.
GameFiles LuaWalkingTables() {
    return {{"Data/Scripts/main.txt",
             "lua local t = {} for i = 1, 300 do t[string.rep('x', i)] = i end local s = '' "
             "for k in pairs(t) do s = s .. k end\n"
             "lua local t = {} for i = 1, 300 do t['k' .. string.rep('y', i)] = i end local s = '' "
             "for k in pairs(t) do s = s .. k end\n"
             "lua local t = {} for i = 1, 200 do t[tostring(i)] = string.rep('z', i) end local s = '' "
             "for _, v in pairs(t) do s = s .. v end\n"
             "SystemLog \"walked\"\nwait\n"}};
}

// What a run left: its log, a frame from the middle and the last one.
struct TwinRun {
    std::string log;
    std::string middleFrame;
    std::string lastFrame;
};

class PlayerRepeatableTwins : public testing::TestWithParam<TwinGame> {
protected:
    // A headless run of 16 frames of 16 ms with these environment entries.
    TwinRun Play(const std::vector<std::string>& environment) {
        const test::PlayerRun player = test::RunPlayer(
            {project.Path(""), "--headless", "--frames", "16", "--fixed-time-step", "16", "--screenshot-at", "6",
             project.Path("middle.png"), "--screenshot", project.Path("last.png")},
            environment);
        EXPECT_EQ(player.exitCode, 0) << player.output;
        TwinRun run{project.Read("debug.txt"), project.Read("middle.png"), project.Read("last.png")};
        project.Remove("middle.png");
        project.Remove("last.png");
        return run;
    }

    test::TempProject project;
};

// After a first run (which writes the settings' defaults and the lines read), the game is
// played quietly and then with the frames' thread held up for a second on frame 4: the two
// runs give the same log and the same frames.
TEST_P(PlayerRepeatableTwins, TheRunHeldUpIsTheQuietRunsTwin) {
    test::EngineRun::WriteGame(project, "main.txt", "");
    for (const auto& [path, bytes] : GetParam().files()) project.Write(path, bytes);
    Play({});
    const TwinRun quiet = Play({});
    const TwinRun heldUp = Play({"STALL_MS=1000"});
    ASSERT_FALSE(quiet.middleFrame.empty());
    ASSERT_FALSE(quiet.lastFrame.empty());
    EXPECT_TRUE(heldUp.log == quiet.log) << heldUp.log << "\n---- differs from ----\n" << quiet.log;
    EXPECT_TRUE(heldUp.middleFrame == quiet.middleFrame) << "frame 6 differs";
    EXPECT_TRUE(heldUp.lastFrame == quiet.lastFrame) << "the last frame differs";
}

INSTANTIATE_TEST_SUITE_P(
    , PlayerRepeatableTwins,
    testing::Values(
        TwinGame{"APictureBesideThePictures",
                 [] {
                     return BesideThePictures("cg b side.png 0 0 1", {{"Data/Images/side.png", Picture(8, 250)}});
                 }},
        TwinGame{"ASoundBesideThePictures",
                 [] {
                     return BesideThePictures(
                         "soundEffect s beep.wav",
                         {{"Data/SFX/beep.wav", test::Wav16(1, 22050, std::vector<std::int16_t>(2205, 8000))}});
                 }},
        TwinGame{"AScriptBesideThePictures",
                 [] {
                     return BesideThePictures("parallel_script more.txt",
                                              {{"Data/Scripts/more.txt", "SystemLog \"more\"\n"}});
                 }},
        TwinGame{"ReadingWhileSkipping", &ReadingWhileSkipping}, TwinGame{"LuaWalkingTables", &LuaWalkingTables}),
    [](const testing::TestParamInfo<TwinGame>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tdl
