#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "support/EngineRun.h"
#include "support/ImageFiles.h"
#include "support/PlayerRun.h"
#include "support/TempProject.h"

// At a fixed step the player's log repeats and says on which frame each line ran, so that an
// author finds the frame of a choice and writes the input file that takes it.
namespace tdl {
namespace {

using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;

class PlayerLogFrames : public testing::Test {
protected:
    void SetUp() override {
        project.Write("Data/Images/red.png", test::Png8(64, 48, 3, std::vector<std::uint8_t>(64 * 48 * 3, 200)));
        project.Write("Data/Images/plate.png", test::Png8(8, 8, 3, std::vector<std::uint8_t>(8 * 8 * 3, 255)));
    }

    // A headless run of `frames` frames of 16 ms with these options, the calendar in UTC; how
    // it ended, and its log.
    test::PlayerRun Play(long frames, const std::vector<std::string>& options, bool underLoad = false) {
        std::vector<std::string> arguments{project.Path(""),       "--headless",        "--frames",
                                           std::to_string(frames), "--fixed-time-step", "16"};
        arguments.insert(arguments.end(), options.begin(), options.end());
        return underLoad ? test::RunPlayerUnderLoad(arguments, {"TZ=UTC"}) : test::RunPlayer(arguments, {"TZ=UTC"});
    }

    test::TempProject project;
};

// Pictures read in the background, one that is missing, a wait: the loader's worker logs
// each read while the frame logs its own lines. Played quietly, with a screenshot of every
// frame, and with every thread on one busy processor, the log is the same byte for byte: the
// worker's lines follow the frame's own, each under the frame it ran in, and the log's date
// is the game's calendar.
TEST_F(PlayerLogFrames, TheLogRepeatsByteForByteOnABusyMachineAsOnAQuietOne) {
    test::EngineRun::WriteGame(project, "main.txt",
                               "bg a red.png\ncg b plate.png 4 4 1\ncg c missing.png 0 0 1\nwait 50\n"
                               "bg d red.png\nwait\n");
    constexpr long kFrames = 12;
    // The first run writes the settings' defaults and the read lines; the runs after it start alike.
    ASSERT_EQ(Play(kFrames, {}).exitCode, 0);
    std::vector<std::string> everyFrame;
    for (long frame = 1; frame <= kFrames; ++frame) {
        everyFrame.insert(everyFrame.end(),
                          {"--screenshot-at", std::to_string(frame), project.Path(std::to_string(frame) + ".png")});
    }
    struct Case {
        const char* name;
        std::vector<std::string> options;
        bool underLoad;
    } const cases[] = {
        {"quiet", {}, false},
        {"a screenshot of every frame", everyFrame, false},
        {"on one busy processor", {}, true},
    };
    std::string first;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const test::PlayerRun run = Play(kFrames, c.options, c.underLoad);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        const std::string log = project.Read("debug.txt");
        if (first.empty()) first = log;
        EXPECT_TRUE(log == first) << log << "\n---- differs from ----\n" << first;
    }
    EXPECT_THAT(first, StartsWith("log created (d-m-y): 01-01-2000 00:00:00\r\n"));
    EXPECT_THAT(first, HasSubstr("[frame 1] [TriggerFetchResource_IfNeeded] success. filepath: '/images/red.png'\r\n"));
}

// The guide's way to a choice: a run without input names the frame of the script's wait for
// the choice, and an input file that keeps the pointer on the button and clicks at that frame
// takes it. A click one frame earlier comes before the button.
TEST_F(PlayerLogFrames, TheLogNamesTheFrameAnInputFileClicksAChoiceAt) {
    test::EngineRun::WriteGame(project, "main.txt",
                               "wait 100\nbutton yes plate.png 20 20 30 datavar took = 1\nwait buttonSelect yes\n"
                               "SystemLog \"the choice was taken\"\nwait\n");
    constexpr long kFrames = 30;
    ASSERT_EQ(Play(kFrames, {}).exitCode, 0);
    const std::string log = project.Read("debug.txt");
    std::smatch found;
    ASSERT_TRUE(std::regex_search(log, found, std::regex(R"(\[frame (\d+)\] wait for: wait buttonSelect yes\r\n)")))
        << log;
    const long choiceFrame = std::stol(found[1]);
    EXPECT_THAT(log, Not(HasSubstr("the choice was taken")));

    struct Case {
        const char* name;
        long clickFrame;
        bool taken;
    } const cases[] = {
        {"at the frame the log names", choiceFrame, true},
        {"a frame earlier", choiceFrame - 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        project.Write("route.txt", "1 move 24 24\n" + std::to_string(c.clickFrame) + " key l.click\n");
        const test::PlayerRun run = Play(kFrames, {"--input", project.Path("route.txt")});
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(project.Read("debug.txt").find("] the choice was taken\r\n") != std::string::npos, c.taken);
    }
}

}  // namespace
}  // namespace tdl
