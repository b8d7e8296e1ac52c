#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "87.CmdHandlers/AuthoringGuideText.h"
#include "support/EngineRun.h"
#include "support/ExampleProject.h"
#include "support/FontFiles.h"
#include "support/ImageFiles.h"
#include "support/PlayerRun.h"
#include "support/ReferenceQuotes.h"
#include "support/TempProject.h"

// At a fixed step the player's log repeats and says on which frame each line ran, so that an
// author finds the frame of a choice and writes the input file that takes it.
namespace tdl {
namespace {

using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) {
        text.replace(at, from.size(), to);
    }
    return text;
}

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

// The guide's way to a choice: a run without input names the frames of the script's wait
// for the choice and of the end of the buttons' fade-in; an input file that moves the pointer
// onto the button on the frame after the last of them and clicks on the next takes it.
TEST_F(PlayerLogFrames, TheLogNamesTheFramesAnInputFileClicksAChoiceAfter) {
    struct Case {
        const char* name;
        const char* makeButton;
    } const cases[] = {
        {"shown at once", "button yes plate.png 20 20 30 datavar took = 1\n"},
        {"faded in", "button0 yes plate.png 20 20 30 datavar took = 1\nfadein yes 300\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::EngineRun::WriteGame(project, "main.txt",
                                   std::string("wait 100\n") + c.makeButton +
                                       "wait buttonSelect yes\nSystemLog \"the choice was taken\"\nwait\n");
        constexpr long kFrames = 40;
        ASSERT_EQ(Play(kFrames, {}).exitCode, 0);
        const std::string log = project.Read("debug.txt");
        EXPECT_THAT(log, Not(HasSubstr("the choice was taken")));
        long shown = 0;
        const std::regex lines(
            R"(\[frame (\d+)\] (wait for: wait buttonSelect yes|\[CTweenMgr::execTween\] fin\. name:yes,))");
        for (std::sregex_iterator line(log.begin(), log.end(), lines), end; line != end; ++line) {
            shown = std::max(shown, std::stol((*line)[1]));
        }
        ASSERT_GT(shown, 0) << log;

        project.Write("route.txt",
                      std::to_string(shown + 1) + " move 24 24\n" + std::to_string(shown + 2) + " key l.click\n");
        const test::PlayerRun run = Play(kFrames, {"--input", project.Path("route.txt")});
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_THAT(project.Read("debug.txt"), HasSubstr("] the choice was taken\r\n"));
    }
}

// The guide's example, on Two Doors at 100 ms: the clicks at frames 50, 60 and 70 read its
// two lines, the log names frame 71 for the wait and 75 for the end of the red door's
// fade-in, and 76 move and 77 click take the red door, whose fade-out the choice starts.
TEST_F(PlayerLogFrames, TheGuidesTwoDoorsRouteFindsTheChoicesFrames) {
    if (const std::string why = test::MissingTestFont(test::TestFont::dejaVuSans); !why.empty()) GTEST_SKIP() << why;
    test::WriteExampleProject(project, test::Example::minimal);
    const std::string reading = "50 key l.click\n60 key l.click\n70 key l.click\n";
    const auto play = [&](const std::string& route) {
        project.Write("route.txt", route);
        const test::PlayerRun run = test::RunPlayer({project.Path(""), "--headless", "--fixed-time-step", "100",
                                                     "--frames", "150", "--input", project.Path("route.txt")});
        EXPECT_EQ(run.exitCode, 0) << run.output;
        return project.Read("debug.txt");
    };
    const std::string read = play(reading);
    EXPECT_THAT(read, HasSubstr("\n[frame 71] wait for: wait buttonSelect door_\r\n"));
    EXPECT_THAT(read, HasSubstr("\n[frame 75] [CTweenMgr::execTween] fin. name:door_red, wanted-duration:300ms, "
                                "real-duration:301ms, triggerLine:37 (tweenType:0)\r\n"));
    const std::string fadeOut = "fin. name:door_red, wanted-duration:300ms, real-duration:301ms, triggerLine:39";
    EXPECT_THAT(read, Not(HasSubstr(fadeOut)));
    EXPECT_THAT(play(reading + "76 move 200 237\n77 key l.click\n"), HasSubstr(fadeOut));
}

// The log names the project's folder as the command line gives it, in three lines, and
// nowhere else: the same game played in another folder logs the same bytes but for the
// folder's name, so two runs match byte for byte in the same folder, as the guide says.
TEST_F(PlayerLogFrames, TheLogNamesTheFolderAndMatchesOnlyInTheSameFolder) {
    ASSERT_NE(test::OneLine(test::GuideSection("## Testing a game without a display"))
                  .find("two runs in the same folder give the same log byte for byte (the log names the project's "
                        "folder as the command line gives it, in its \"filepath: …\" line and its read and write "
                        "directories)"),
              std::string::npos);
    test::EngineRun::WriteGame(project, "main.txt", "bg a red.png\ncg c missing.png 0 0 1\nwait 50\nwait\n");
    ASSERT_EQ(Play(8, {}).exitCode, 0);
    ASSERT_EQ(Play(8, {}).exitCode, 0);
    const std::string folder = project.Path("");
    const std::string log = project.Read("debug.txt");

    const std::string moved = folder.substr(0, folder.size() - 1) + "-moved/";
    std::filesystem::remove_all(moved);
    std::filesystem::copy(folder, moved, std::filesystem::copy_options::recursive);
    const test::PlayerRun run =
        test::RunPlayer({moved, "--headless", "--frames", "8", "--fixed-time-step", "16"}, {"TZ=UTC"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::ifstream movedLog(moved + "debug.txt", std::ios::binary);
    const std::string logThere{std::istreambuf_iterator<char>(movedLog), std::istreambuf_iterator<char>()};
    std::filesystem::remove_all(moved);

    EXPECT_NE(logThere, log);
    EXPECT_EQ(Replaced(logThere, moved, folder), log);
    EXPECT_EQ(Replaced(log, folder, "<folder>").find(folder), std::string::npos);
    std::vector<std::string> naming;
    for (std::size_t at = log.find(folder); at != std::string::npos; at = log.find(folder, at + 1)) {
        const std::size_t start = log.rfind('\n', at) + 1;
        naming.push_back(log.substr(start, log.find('\r', at) - start));
    }
    EXPECT_THAT(naming,
                testing::ElementsAre("filepath: " + folder + "debug.txt ", "tdl read directory: '" + folder + "'",
                                     "tdl write directory: '" + folder + "'"));
}

}  // namespace
}  // namespace tdl
