#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/EngineRun.h"
#include "support/ImageFiles.h"
#include "support/PlayerRun.h"
#include "support/TempProject.h"

// A run at a fixed step repeats whatever the game draws at random or reads from the
// calendar: sparks, random numbers, shuffles, Lua's numbers and the date of a save. --seed
// chooses another sequence.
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

}  // namespace
}  // namespace tdl
