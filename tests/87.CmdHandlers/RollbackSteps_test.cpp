/*
 * Plays small stories by key presses and checks where each rollback lands, next to the sentences
 * of the command reference and the guide that promise it. The fixture prepares a font, a drawing
 * surface and the script that runs after a rollback or load; the one test first looks for the
 * quoted sentences, then plays its cases, each with a fresh runner and an emptied save folder.
 * Rewording a quoted sentence therefore fails the test just as a change of behaviour does.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "87.CmdHandlers/AuthoringGuideText.h"
#include "87.CmdHandlers/DrawnScriptTest.h"
#include "89.Misc/HelperUtf8.h"
#include "support/FontFiles.h"
#include "support/ReferenceEntries.h"
#include "support/ReferenceQuotes.h"

// How far back a rollback steps, as the `rollback` entry of docs/commands.md and the guide's
// section on saves tell it, played with a player's keys: a click reads on, R goes back, L
// loads slot 1. Each case records `step` after every R.

namespace tdl::test {
namespace {

// Put before every story. A rollback and a load both start after.txt, which allows rendering and
// unlocks input, so the next key of the case can act.
constexpr const char* kKeys =
    "keyDown l.click continueRead\n"
    "keyDown r rollback\n"
    "keyDown l load 1\n"
    "event rollback after parallel_script after.txt\n"
    "event load after parallel_script after.txt\n"
    "globalvar vn_save_time_format = \"%Y\"\n"
    "textAutoWait 1\n"
    "textbox box 0 0 1 64 48 DejaVuSans.ttf 12\n"
    "useTextbox box\n";

class RollbackStepsTest : public DrawnScriptTest {
protected:
    // A skip returns from SetUp, so the font and after.txt are written only when both the font and
    // drawing are available.
    void SetUp() override {
        if (const std::string why = MissingTestFont(TestFont::dejaVuSans); !why.empty()) GTEST_SKIP() << why;
        if (const std::string why = Draw(64, 48); !why.empty()) GTEST_SKIP() << why;
        project.Write("Data/Fonts/DejaVuSans.ttf", ReadTestFont(TestFont::dejaVuSans));
        Script("after.txt", "allowRender true\ninputLock false\n");
    }
    // Time after a key for the line to show whole or the load to run.
    void Press(const wchar_t* key) { DrawnScriptTest::Press(key, 60); }
};

TEST_F(RollbackStepsTest, ARollbackGoesOnFromItsPointAndStepsBackOnlyFromWhereThePointStands) {
    const std::string entry = OneLine(ReferenceEntry("rollback"));
    for (const char* said :
         {"after a `rollback_point` line, the lines from there to the prompt run again",
          "a second `rollback` from there goes back to the same point, not to the one before it",
          "so each `rollback` steps back one line", "With `rollback_point_AutoAdd 1` it does nothing",
          "with a `rollback_point` line in the loop it starts the current turn again",
          "A successful `load` (or `quickLoad`) drops every point"}) {
        EXPECT_NE(entry.find(said), std::string::npos) << said;
    }
    const std::string guide = OneLine(GuideSection("## Saves, loads and rollback"));
    EXPECT_NE(guide.find("a second `rollback` from that prompt goes back to the same point"), std::string::npos);
    EXPECT_NE(guide.find("A loop whose prompt is one line for every turn cannot step back one turn"),
              std::string::npos);

    // In the first case the two clicks leave step at 3 and ran at 2. The first R returns to the
    // second point, so step is 2 and the line after it makes ran 3; the second R returns to the
    // same point and makes it 4. The count works because a globalvar keeps its value through a
    // rollback, while the datavar step goes back.
    struct Case {
        const char* name;
        std::string story;
        std::vector<const wchar_t*> keys;
        std::vector<std::string> steps;  // after each R
        const char* ran;                 // how often the line after the newest point ran
    } const cases[] = {
        {"rollback_point lines: the lines after the point run again, and R comes back to it",
         "datavar step = 1\nrollback_point\nglobalvar ran += 1\nwait\n"
         "datavar step = 2\nrollback_point\nglobalvar ran += 1\nwait\n"
         "datavar step = 3\nwait\n",
         {L"l.click", L"l.click", L"r", L"r"},
         {"2", "2"},
         "4"},
        {"points where the reader waits: each R steps back one line",
         "rollback_point_AutoAdd 1\n"
         "datavar step = 1\n\"One.\n~\ndatavar step = 2\n\"Two.\n~\ndatavar step = 3\n\"Three.\n~\n",
         {L"l.click", L"l.click", L"r", L"r"},
         {"2", "1"},
         "0"},
        {"a loop with a rollback_point line starts the current turn again",
         "datavar step = 0\nbookmark turn\ndatavar step += 1\nrollback_point\nglobalvar ran += 1\nwait\njump turn\n",
         {L"l.click", L"l.click", L"l.click", L"r", L"r"},
         {"4", "4"},
         "6"},
        {"a loop whose prompt makes the points: R does nothing",
         "rollback_point_AutoAdd 1\ndatavar step = 0\nbookmark turn\ndatavar step += 1\n\"Turn.\n~\njump turn\n",
         {L"l.click", L"l.click", L"l.click", L"r", L"r"},
         {"4", "4"},
         "0"},
        {"without a load the point is there",
         "datavar step = 1\nrollback_point\nwait\ndatavar step = 2\nsave 1\nwait\n",
         {L"l.click", L"r"},
         {"1"},
         "0"},
        {"a load drops every point",
         "datavar step = 1\nrollback_point\nwait\ndatavar step = 2\nsave 1\nwait\n",
         {L"l.click", L"l", L"r"},
         {"2"},
         "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        runner.reset();
        // Slot 1 and the global variables of the case before must not reach this one. A folder
        // that does not exist yet is no error for remove_all.
        std::filesystem::remove_all(project.Path("SaveData"));
        StartMain(std::string(kKeys) + "globalvar ran = 0\n" + c.story);
        // Lets the story reach its first prompt before the first key.
        Frames(60);
        std::vector<std::string> steps;
        for (const wchar_t* key : c.keys) {
            Press(key);
            // A missing variable is recorded as "none", so it shows up as a wrong step.
            if (std::wstring(key) == L"r") steps.push_back(NHelper::wideToUtf8(runner->Var(L"step").value_or(L"none")));
        }
        EXPECT_EQ(steps, c.steps);
        EXPECT_EQ(runner->Var(L"ran"), NHelper::utf8ToWide(c.ran));
    }
}

}  // namespace
}  // namespace tdl::test
