#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "87.CmdHandlers/AuthoringGuideText.h"
#include "Platform/Debug/RepeatedWarnings.h"
#include "support/EngineRun.h"
#include "support/FontFiles.h"
#include "support/PlayerRun.h"
#include "support/ReferenceQuotes.h"
#include "support/TempProject.h"

// A warning a game gives again and again (a click refused on a hidden text box, at every
// click of a map screen) is printed on the player's standard error the first time only, and
// the run ends with how often each was held back; debug.txt keeps every one. Errors are
// printed every time, and --verbose prints every line.

namespace tdl {
namespace {

using testing::HasSubstr;
using testing::Not;

// Every click is refused on the hidden box; `a` is looked up twice by one line (its warning
// names the line, so only the same line repeats it), `b` once; a missing picture is an error
// twice.
constexpr const char* kScript =
    "keyDown l.click continueRead\n"
    "textAutoWait 1\n"
    "textbox0 box 4 4 10 56 40 DejaVuSans.ttf 12\n"
    "useTextbox box\n"
    "datavar n = 0\n"
    "bookmark again\n"
    "if (a == 1) datavar x = 1\n"
    "datavar n += 1\n"
    "if (n < 2) jump again\n"
    "if (b == 1) datavar x = 1\n"
    "bg one missing.png\n"
    "bg two missing.png\n"
    "\"Hidden.\n"
    "~\n";

constexpr const char* kRefused =
    "(warning) (Execute_ContinueGame) main-textbox:'box' currently transparent. preventing continue";
constexpr const char* kNoA = "(warning) [getVariableValue] value:'a' DOES NOT EXIST";
constexpr const char* kNoAAtItsLine =
    "(warning) [getVariableValue] value:'a' DOES NOT EXIST ('/scripts/main.txt' line 7)";
constexpr const char* kNoB = "(warning) [getVariableValue] value:'b' DOES NOT EXIST";
constexpr const char* kSummaryHeading = "warnings printed the first time only (debug.txt has every one):\n";

int CountOf(std::string_view text, std::string_view part) {
    int count = 0;
    for (std::size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

// The summary's line for a warning held back `times` times.
std::string HeldBack(int times, const char* warning) {
    return "  " + std::to_string(times) + (times == 1 ? " more time: " : " more times: ") + warning + "\n";
}

TEST(PlayerRepeatedWarnings, AWarningIsPrintedOnceWithItsCountAtTheEndAndDebugTxtKeepsThemAll) {
    if (const std::string why = test::MissingTestFont(test::TestFont::dejaVuSans); !why.empty()) GTEST_SKIP() << why;
    test::TempProject project;
    test::EngineRun::WriteGame(project, "main.txt", kScript);
    project.Write("Data/Fonts/DejaVuSans.ttf", test::ReadTestFont(test::TestFont::dejaVuSans));
    std::string clicks = "1 move 30 20\n";
    for (int frame = 20; frame <= 80; frame += 10) clicks += std::to_string(frame) + " key l.click\n";
    project.Write("clicks.txt", clicks);

    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        bool everyLine;
    } const cases[] = {
        // Each line carries its frame there, which differs at every repeat.
        {"at a fixed step", {"--fixed-time-step", "16"}, false},
        {"in real time", {}, false},
        {"verbose", {"--fixed-time-step", "16", "--verbose"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> arguments{project.Path(""),          "--headless", "--frames", "90", "--input",
                                           project.Path("clicks.txt")};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const test::PlayerRun run = test::RunPlayerForErrors(arguments);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        const std::string log = project.Read("debug.txt");

        // The twin of each count on the standard error is the count in debug.txt.
        const int refused = CountOf(log, kRefused);
        ASSERT_GE(refused, 3) << log;
        EXPECT_EQ(CountOf(log, kNoA), 2);
        EXPECT_EQ(CountOf(log, kNoB), 1);
        EXPECT_EQ(CountOf(log, "failed to load: '/images/missing.png': the file is missing"), 2);
        EXPECT_EQ(CountOf(run.output, "[error]\n"), 2) << run.output;
        if (c.everyLine) {
            EXPECT_EQ(CountOf(run.output, kRefused), refused) << run.output;
            EXPECT_EQ(CountOf(run.output, kNoA), 2);
            EXPECT_THAT(run.output, Not(HasSubstr(kSummaryHeading)));
            continue;
        }
        // Once each above, and the ones that came again in the summary at the end.
        EXPECT_EQ(CountOf(run.output, kRefused), 2) << run.output;
        EXPECT_EQ(CountOf(run.output, kNoA), 2);
        EXPECT_EQ(CountOf(run.output, kNoB), 1);
        // The summary lists them in the order they first came; in real time a click may come
        // before the script reaches `a`.
        const bool aFirst = run.output.find(kNoA) < run.output.find(kRefused);
        const std::string a = HeldBack(1, kNoAAtItsLine);
        const std::string refusals = HeldBack(refused - 1, kRefused);
        const std::string summary = kSummaryHeading + (aFirst ? a + refusals : refusals + a);
        EXPECT_TRUE(run.output.ends_with(summary)) << run.output;
    }
}

// Each command of a line is its own report, also after a wait on the line: debug.txt keeps
// each, the standard error prints each error, and each warning text once with its repeats
// counted. Two warnings longer than a log entry holds, the same up to where the entry is cut,
// are two texts, and both are printed.
TEST(PlayerRepeatedWarnings, EachCommandIsItsOwnReportAndALongWarningIsCountedByItsWholeText) {
    // `s` doubles to 131,072 characters; each line of it is unmatched, a warning cut short
    // in the log with the same start.
    std::string script =
        "bogusOne 1 | wait 100 | bogusOne 1\n"
        "datavar a = {{nope}} | wait 100 | datavar b = {{nope}}\n"
        "datavar s = \"abcdefgh\"\n";
    for (int i = 0; i < 14; ++i) script += "datavar s += s\n";
    script += "errorOnNoCommandMatch false\n{{s}}1\n{{s}}2\n";
    test::TempProject project;
    test::EngineRun::WriteGame(project, "main.txt", script);
    const test::PlayerRun run =
        test::RunPlayerForErrors({project.Path(""), "--headless", "--frames", "60", "--fixed-time-step", "16"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::string log = project.Read("debug.txt");

    constexpr const char* kBogus = "unmatched line: 'bogusOne 1'";
    constexpr const char* kNope =
        "(warning) [getVariableValue] value:'nope' DOES NOT EXIST ('/scripts/main.txt' line 2)";
    constexpr const char* kCut = "(warning) unmatched line: 'abcdefghabcdefgh";
    EXPECT_EQ(CountOf(log, kBogus), 2);
    EXPECT_EQ(CountOf(log, kNope), 2);
    EXPECT_EQ(CountOf(log, kCut), 2);

    EXPECT_EQ(CountOf(run.output, std::string("[Tandrel] \n") + kBogus), 2) << run.output;
    // Printed as they came, each after its frame: the summary holds neither.
    EXPECT_EQ(CountOf(run.output, std::string("] ") + kCut), 2);
    EXPECT_TRUE(run.output.ends_with(kSummaryHeading + HeldBack(1, kNope))) << run.output;
}

// Fifty warnings of 64 KiB, each given twice: each is printed once, whatever their length
// (the warnings are remembered by a hash of their texts), and the summary counts each
// repeat, its text cut to the bytes the summary shows.
TEST(PlayerRepeatedWarnings, LongWarningsAreEachPrintedOnce) {
    // The guide's bound is the console's.
    ASSERT_NE(test::OneLine(test::ReadGuide())
                  .find(fmt::format(
                      "A warning is remembered by a hash of its text, whatever its length, and at most "
                      "{},{:03} are: past that a new warning is printed each time it comes, while the ones "
                      "remembered are still held back; the summary shows each warning's first {} bytes.",
                      platform::RepeatedWarnings::kMostWarnings / 1000,
                      platform::RepeatedWarnings::kMostWarnings % 1000, platform::RepeatedWarnings::kMostShownBytes)),
              std::string::npos);
    std::string script = "datavar s = \"abcdefgh\"\n";
    for (int i = 0; i < 13; ++i) script += "datavar s += s\n";
    script +=
        "errorOnNoCommandMatch false\ndatavar round = 0\nbookmark round\ndatavar n = 0\nbookmark again\n{{n}}{{s}}\n"
        "datavar n += 1\nif (n < 50) jump again\ndatavar round += 1\nif (round < 2) jump round\nwait\n";
    test::TempProject project;
    test::EngineRun::WriteGame(project, "main.txt", script);
    const test::PlayerRun run =
        test::RunPlayerForErrors({project.Path(""), "--headless", "--frames", "5", "--fixed-time-step", "16"});
    ASSERT_EQ(run.exitCode, 0) << run.output.substr(0, 2000);
    const std::string log = project.Read("debug.txt");
    for (int n = 0; n < 50; ++n) {
        SCOPED_TRACE(n);
        const std::string start = "(warning) unmatched line: '" + std::to_string(n) + "abcdefgh";
        ASSERT_EQ(CountOf(log, "] " + start), 2);
        EXPECT_EQ(CountOf(run.output, "] " + start), 1);
        EXPECT_EQ(CountOf(run.output, "\n  1 more time: " + start), 1);
    }
    EXPECT_EQ(CountOf(run.output, "…\n"), 50);
}

}  // namespace
}  // namespace tdl
