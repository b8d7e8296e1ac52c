/*
 * Holds the documents and the engine to the same wording: a test looks up the exact sentence in
 * the reference or the guide, then plays a script built on it. The scripts leave their outcome in
 * data variables or notes, which the test reads after stepping frames and queueing pointer and key
 * input at the host. The log is handed out in pieces, so a test that counts messages empties it
 * just before the action it watches. Loops over cases reset the runner first, so that variables
 * and bindings of one case do not reach the next.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "00.Core/InputReport.h"
#include "00.Core/ScriptedInput.h"
#include "87.CmdHandlers/AuthoringGuideText.h"
#include "87.CmdHandlers/DrawnScriptTest.h"
#include "88.Managers/VNLayerMgr/VNLayerMgr.h"
#include "89.Misc/HelperUtf8.h"
#include "support/FontFiles.h"
#include "support/ImageFiles.h"
#include "support/ReferenceEntries.h"
#include "support/ReferenceQuotes.h"

// Rules of the script language that docs/commands.md and docs/authoring.md state where an
// author looks for them: when a key's, a button's or a timer's line is worked out, indexes,
// the line limit of a frame, how fast a parallel script reads, what a click does to skip
// reading, when a Lua setter's value is there, on which frame a timer and a wait end, and
// what the pointer's coordinates hold. Each case first finds its text in the documents, then
// plays it and checks that the engine does what the text says.

namespace tdl::test {
namespace {

using testing::Contains;
using testing::HasSubstr;
using testing::Not;

constexpr int kCloseRequest = 1;  // the host's request to close the window

class ScriptRulesTest : public DrawnScriptTest {
protected:
    // This overload hides the base's Press that takes a second argument, so a test that needs
    // another value than 3 has to name DrawnScriptTest::Press in full.
    void Press(const wchar_t* key) { DrawnScriptTest::Press(key, 3); }
    // No value means that the variable was never made. The tests rely on this to show that a line
    // did not run, which a value of \"0\" could not tell.
    std::optional<std::string> Var(const wchar_t* name) {
        const std::optional<std::wstring> value = runner->Var(name);
        if (!value) return std::nullopt;
        return NHelper::wideToUtf8(*value);
    }
    // The log since the last call, one entry a string.
    std::vector<std::string> Logged() {
        // Reading empties the log, so tests also call this without using the result, to drop what
        // was logged before the step they check.
        std::vector<std::string> lines;
        for (const std::wstring& entry : Messages()) lines.push_back(NHelper::wideToUtf8(entry));
        return lines;
    }
    // Only the document passes through OneLine; the text is searched as given, so a quote must
    // match its backticks, asterisks and spaces exactly.
    static bool Says(const std::string& document, const std::string& text) {
        return OneLine(document).find(text) != std::string::npos;
    }

    // googletest makes a new fixture object for each test, so the guide is read again for each
    // one.
    const std::string guide = ReadGuide();
};

TEST_F(ScriptRulesTest, AKeysLineIsWorkedOutWhenItIsBoundAndASecondBindingReplacesTheFirst) {
    // The same command with and without quotes. These strings are looked up in the reference and
    // then played, so the documented line is the one tested.
    const std::string unquoted = "keyDown a if (door == 1) datavar opened = 1";
    const std::string quoted = "keyDown a \"if (door == 1) datavar opened = 1\"";
    const std::string entry = ReferenceEntry("keyDown");
    for (const std::string& line : {unquoted, quoted}) EXPECT_TRUE(Says(entry, "`" + line + "`")) << line;
    EXPECT_TRUE(Says(entry, "A second `keyDown` on one key replaces the first"));
    EXPECT_TRUE(Says(guide, "(`" + quoted + "`)"));
    EXPECT_TRUE(Says(guide, "A second `keyDown` on a key replaces the first"));

    // `door` is 0 at the binding and 1 at the press. Unquoted, the `if` is decided at the binding
    // and the press leaves `opened` at 0; quoted, it is decided at the press and sets 1. In the
    // third case the quoted binding would have set 1, so the 0 shows that it is gone.
    struct Case {
        const char* name;
        std::string binding;
        std::optional<std::string> opened;
    } const cases[] = {
        {"unquoted: the condition was false when bound", unquoted, "0"},
        {"quoted: tested at the press", quoted, "1"},
        {"a second binding replaces the first", quoted + "\nkeyDown a datavar other = 1", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        runner.reset();
        StartMain("datavar door = 0\ndatavar opened = 0\n" + c.binding + "\ndatavar door = 1\nwait\n");
        runner->RunUntilIdle();
        Press(L"a");
        EXPECT_EQ(Var(L"opened"), c.opened);
    }
    // Reads the runner that the last pass of the loop left behind, so the case with the second
    // binding has to stay last in the table.
    EXPECT_EQ(Var(L"other"), "1") << "the second binding runs";
}

TEST_F(ScriptRulesTest, AnIndexThatIsWorkedOutNeedsItsOwnParentheses) {
    const std::string refused =
        "an index holds one value between '[' and ']': write an expression there in parentheses, as in "
        "hand[(i + 1)]";
    EXPECT_TRUE(Says(ReferenceEntry("var"), "`list[i + 1]` is refused with \"" + refused + "\""));
    EXPECT_TRUE(Says(guide, "`datavar next = cards[(i + 1)]`; `cards[i + 1]` is refused (\"" + refused + "\")"));
    // With i = 0, `cards[(i + 1)]` is `cards[1]`, which holds 5. The refused line must not make
    // `wrong` at all, not even with an empty value.
    StartMain(
        "datavar cards = tdCreateVarList(3, 0)\ndatavar cards[1] = 5\ndatavar i = 0\n"
        "datavar next = cards[(i + 1)]\ndatavar wrong = cards[i + 1]\n");
    runner->RunUntilIdle();
    EXPECT_EQ(Var(L"next"), "5");
    EXPECT_EQ(Var(L"wrong"), std::nullopt);
    const std::vector<std::string> log = Logged();
    // Searches inside each entry, because the message may stand in the middle of a longer one.
    EXPECT_TRUE(std::any_of(log.begin(), log.end(),
                            [&](const std::string& line) { return line.find(refused) != std::string::npos; }));
}

TEST_F(ScriptRulesTest, AScriptThatReads5000LinesInOneFrameStopsAndALoopThatWaitsGoesOn) {
    const std::string stop =
        "Parser::ReadScript_Parse breaking. potential infinite loop: read more than limited line count: 5000";
    EXPECT_TRUE(Says(ReferenceEntry("jump"), stop));
    const std::string section = GuideSection("## Scripts");
    EXPECT_TRUE(Says(section, stop));
    // Each turn of the loop has at most four lines, and it waits once in 1000 turns, so a frame
    // reads about 4000 lines at most and stays under 5000. Without the wait, the two lines that
    // count and jump alone make 6000 in 3000 turns.
    const std::string waits =
        "datavar n = 0\nbookmark count\ndatavar n += 1\nif ((n % 1000) == 0) wait 10\nif (n < 3000) jump count\n";
    // Compared with the section as it stands, not through Says, since the line breaks of the code
    // block are part of what is checked.
    ASSERT_NE(section.find("```\n" + waits + "```"), std::string::npos);

    struct Case {
        const char* name;
        std::string loop;
        bool ends;
    } const cases[] = {
        {"the guide's loop gives the frame back", waits, true},
        {"without its wait it stops", "datavar n = 0\nbookmark count\ndatavar n += 1\nif (n < 3000) jump count\n",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        runner.reset();
        StartMain(c.loop + "datavar done = 1\n");
        runner->StepFrames(120);
        EXPECT_EQ(Var(L"done"), c.ends ? std::optional<std::string>("1") : std::nullopt);
        // Either the loop reached 3000 or it was cut off before; the message shows where it
        // stopped.
        EXPECT_EQ(Var(L"n") == "3000", c.ends) << "stopped at " << Var(L"n").value_or("none");
        const std::vector<std::string> log = Logged();
        // Exactly one report for the stopped loop: in the frames that follow, the script is not
        // read on and stopped again.
        EXPECT_EQ(std::count(log.begin(), log.end(), stop), c.ends ? 0 : 1);
    }
}

// Each line of the started script notes the pointer's x as it reads it.
TEST_F(ScriptRulesTest, AParallelScriptReadsOneLineAFrameUnlessItSaysScriptReadType1) {
    EXPECT_TRUE(Says(ReferenceEntry("parallel_script"), "unless it says `scriptReadType 1`, which reads it through"));
    EXPECT_TRUE(Says(ReferenceEntry("scriptReadType"), "(one a frame in a parallel script)"));
    const std::string refused = "script id: '/scripts/p.txt' already exists + running. prevent load";
    EXPECT_TRUE(Says(ReferenceEntry("keyDown"), "its first in the frame of the press"));
    EXPECT_TRUE(Says(ReferenceEntry("keyDown"), "\"script id: '…' already exists + running. prevent load\""));
    // The pointer is moved between frames, so each variable tells in which frame its line was
    // read. The `wait 1000` keeps the script running for the second press further down.
    const std::string lines = "datavar x1 = vn_mouse_x\ndatavar x2 = vn_mouse_x\ndatavar x3 = vn_mouse_x\nwait 1000\n";

    struct Case {
        const char* name;
        std::string main;
        std::string started;
        bool byKey;
        // No value stands for a line not read yet. The second entry also tells the test below
        // whether the script reads one line a frame.
        std::vector<std::optional<std::string>> afterFirstFrame;  // x1, x2, x3
    } const cases[] = {
        {"a parallel script", "parallel_script p.txt\nwait\n", lines, false, {"10", std::nullopt, std::nullopt}},
        {"with scriptReadType 1",
         "parallel_script p.txt\nwait\n",
         "scriptReadType 1\n" + lines,
         false,
         {"10", "10", "10"}},
        {"started by a key",
         "keyDown a parallel_script p.txt\nwait\n",
         lines,
         true,
         {"10", std::nullopt, std::nullopt}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        runner.reset();
        Script("p.txt", c.started);
        Runner();
        // Loaded before the main script starts. A script that still had to be fetched would start
        // some frames later, and the values would no longer match the frames counted here.
        Preload(L"p.txt");
        StartMain(c.main);
        runner->Host().Input().Queue(InputReport::PointerPosition({10, 10}));
        if (c.byKey) {
            // The main script first runs up to its `wait`, so that the key is bound when the press
            // arrives. In this input `false` is the press and `true` the release.
            runner->RunUntilIdle();
            runner->Host().Input().Queue(InputReport::EngineKey(L"a", false));
        }
        // The pointer moves on at every frame after the one that starts the script.
        runner->StepFrames(1);
        EXPECT_EQ(Var(L"x1"), c.afterFirstFrame[0]);
        EXPECT_EQ(Var(L"x2"), c.afterFirstFrame[1]);
        EXPECT_EQ(Var(L"x3"), c.afterFirstFrame[2]);
        // Reading one line a frame, the second line sees 20 and the third 30. A script read
        // through in its first frame has 10 in all three, and the later moves change nothing.
        for (int x : {20, 30}) {
            runner->Host().Input().Queue(InputReport::PointerPosition({x, 10}));
            runner->StepFrames(1);
        }
        const bool oneAFrame = !c.afterFirstFrame[1];
        EXPECT_EQ(Var(L"x2"), oneAFrame ? "20" : "10");
        EXPECT_EQ(Var(L"x3"), oneAFrame ? "30" : "10");
        if (!c.byKey) continue;
        // Pressed again while its script waits.
        Logged();
        // The key is still down from the first press, so it is let go before it is pressed again.
        // The second start then finds /scripts/p.txt running and is refused.
        runner->Host().Input().Queue(InputReport::EngineKey(L"a", true));
        runner->StepFrames(1);
        Press(L"a");
        EXPECT_THAT(Logged(), Contains("(warning) " + refused));
    }
}

TEST_F(ScriptRulesTest, AClickEndsSkipReadingUnlessRestoreReadOnContinueIsOff) {
    EXPECT_TRUE(Says(ReferenceEntry("restoreReadOnContinue"), "When on (the default)"));
    EXPECT_TRUE(Says(ReferenceEntry("restoreReadOnContinue"),
                     "a click bound to `continueRead` ends skip reading, even one that is then refused on a fully "
                     "transparent box"));
    EXPECT_TRUE(Says(guide, "also a click refused on a hidden box"));
    // The helper returns the reason when the font cannot be had, and an empty string otherwise.
    // Without text on the screen this test could not run, so it is skipped rather than failed.
    if (const std::string why = MissingTestFont(TestFont::dejaVuSans); !why.empty()) GTEST_SKIP() << why;
    project.Write("Data/Fonts/DejaVuSans.ttf", ReadTestFont(TestFont::dejaVuSans));
    // A line shows as the frames are drawn, and a continue on one still appearing only shows
    // it whole.
    if (const std::string why = Draw(64, 48); !why.empty()) GTEST_SKIP() << why;
    const char* refused =
        "(warning) (Execute_ContinueGame) main-textbox:'box' currently transparent. preventing continue";

    struct Case {
        const char* name;
        // Placed before ` box 0 0 …` when the script is built, so it is the command itself:
        // `textbox0` makes the box hidden, `textbox` shown.
        std::string box;
        std::string reading;
        std::string setting;
        const char* whileReading;  // vn_sysTextReadMethod: 0 normal, 1 auto, 2 skip
        const char* afterClick;
        // How often the click is refused. The first case is refused once and still goes back to
        // normal reading; the last is refused too but keeps skipping, so it is the setting and not
        // the refusal that decides.
        int refusals;
    } const cases[] = {
        {"skip, a hidden box", "textbox0", "textReadSkip true", "", "2", "0", 1},
        {"skip, a shown box", "textbox", "textReadSkip true", "", "2", "0", 0},
        {"auto, a shown box", "textbox", "textReadAuto true", "", "1", "0", 0},
        {"skip, switched off", "textbox0", "textReadSkip true", "restoreReadOnContinue false\n", "2", "2", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        runner.reset();
        StartMain("keyDown l.click continueRead\ntextAutoWait 1\ntextSkipMode 0\n" + c.setting + c.box +
                  " box 0 0 1 64 48 DejaVuSans.ttf 12\nuseTextbox box\n" + c.reading +
                  "\n\"A line.\n~\nwait preventContinueRead\n");
        // The line shown whole, at the automatic reading's slower speed too.
        Frames(120);
        // Makes sure that the reading mode was on before the click; otherwise a 0 afterwards would
        // prove nothing.
        EXPECT_EQ(Var(L"vn_sysTextReadMethod"), c.whileReading);
        // Drops what was logged up to here, so that only refusals caused by the click are counted.
        Logged();
        Press(L"l.click");
        EXPECT_EQ(Var(L"vn_sysTextReadMethod"), c.afterClick);
        const std::vector<std::string> log = Logged();
        EXPECT_EQ(std::count(log.begin(), log.end(), refused), c.refusals);
    }
}

// The guide's two lines, and `/=` on an integer variable, which the reference says keeps it one.
TEST_F(ScriptRulesTest, DividingTwoWholeNumbersGivesAWholeNumber) {
    // Worked out from the same 7 and 2: whole numbers give 3, and one number with a fraction part
    // makes the result 3.500000, which is how the variable is printed.
    const std::string half = "datavar half = 7 / 2";
    const std::string share = "datavar share = 7.0 / 2";
    EXPECT_TRUE(Says(
        guide, "**`/` of two whole numbers is a whole number**, its fraction cut off: `" + half + "` makes `half` 3."));
    EXPECT_TRUE(Says(guide, "`" + share + "` makes `share` 3.5 (printed `3.500000`)"));
    EXPECT_TRUE(Says(ReferenceEntry("var"),
                     "`/` of two integers is an integer, and `/=` on an integer variable "
                     "keeps it one"));
    // `count` starts as the integer 7, so `/=` leaves 3 and not 3.5.
    StartMain(half + "\n" + share + "\ndatavar count = 7\ndatavar count /= 2\n");
    runner->RunUntilIdle();
    EXPECT_EQ(Var(L"half"), "3");
    EXPECT_EQ(Var(L"share"), "3.500000");
    EXPECT_EQ(Var(L"count"), "3");
}

TEST_F(ScriptRulesTest, AClickOnAButtonRunsItsCommandAndDoesNotReadTheLineOn) {
    EXPECT_TRUE(Says(guide,
                     "The left click that a button (or a trackbar) takes runs no `keyDown l.click` line: a "
                     "click on a button under a waiting line runs the button's command and does not read the "
                     "line on. The release is not taken: a `keyUp l.click` line runs when the button is let go"));
    EXPECT_TRUE(Says(ReferenceEntry("keyDown"),
                     "A left click that a button or a trackbar takes runs no `keyDown "
                     "l.click` line, while its release runs a `keyUp l.click` line"));
    if (const std::string why = MissingTestFont(TestFont::dejaVuSans); !why.empty()) GTEST_SKIP() << why;
    project.Write("Data/Fonts/DejaVuSans.ttf", ReadTestFont(TestFont::dejaVuSans));
    // Sixteen by eight pixels with four channels, hence 16 * 8 * 4 bytes. The size matters: it is
    // the area in which a click belongs to the button.
    project.Write("Data/Images/plate.png", Png8(16, 8, 4, std::vector<std::uint8_t>(16 * 8 * 4, 200)));
    if (const std::string why = Draw(64, 48); !why.empty()) GTEST_SKIP() << why;
    struct Case {
        const char* name;
        int x;  // where the pointer clicks; the button covers 0 to 16
        const char* clicked;
        // Set by the line below the dialogue, so it has a value only if the click read the script
        // on.
        std::optional<std::string> read;
    } const cases[] = {
        {"on the button", 4, "1", std::nullopt},
        {"beside it", 40, "0", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        runner.reset();
        // One script serves both cases. The text box starts at y = 24 and the button ends at y =
        // 8, so a click at y = 4 is on the button or on neither of them.
        StartMain(
            "keyDown l.click continueRead\nkeyUp l.click datavar let_go = 1\ntextAutoWait 1\ndatavar clicked = 0\n"
            "textbox box 0 24 1 64 24 DejaVuSans.ttf 12\nuseTextbox box\n"
            "button b plate.png 0 0 5 datavar clicked += 1\n\"A line.\n~\ndatavar read = 1\nwait "
            "preventContinueRead\n");
        // The line shown whole, so that one reading click reads on.
        Frames(120);
        // The pointer is moved first and gets two frames there, so that the click is judged at its
        // new place.
        runner->Host().Input().Queue(InputReport::PointerPosition({c.x, 4}));
        Frames(2);
        // Named in full because the fixture's own Press takes no second argument.
        DrawnScriptTest::Press(L"l.click", 10);
        EXPECT_EQ(Var(L"clicked"), c.clicked);
        EXPECT_EQ(Var(L"read"), c.read);
        EXPECT_EQ(Var(L"let_go"), "1") << "the release is not taken";
    }
}

TEST_F(ScriptRulesTest, ALuaSettersValueIsThereForTheNextLineAndTdCmdsAtTheFramesEnd) {
    // The inner double quotes are part of the Lua string, so the value handed over is a quoted
    // script string and compares equal to \"gate\".
    const std::string setter = "lua tdSetDataVar(\"room\", '\"gate\"')";
    const std::string reads = "if (room == \"gate\") jump gate";
    EXPECT_TRUE(Says(ReferenceEntry("lua"), "at once: the next script line sees the value"));
    EXPECT_TRUE(Says(ReferenceEntry("lua"), "`" + setter + "` then `" + reads + "` jumps"));
    struct Case {
        const char* name;
        std::string set;
        bool jumps;
    } const cases[] = {
        {"the setter", setter, true},
        {"tdCmd", "lua tdCmd('datavar room = \"gate\"')", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        runner.reset();
        // With the setter, `room` is already `gate` at the `if`, and the jump passes over
        // `fell_through`. With tdCmd it is still `hall` there, so the script falls through and
        // sets 1, and `room` changes only afterwards.
        StartMain("datavar room = \"hall\"\n" + c.set + "\n" + reads + "\ndatavar fell_through = 1\nbookmark gate\n");
        runner->RunUntilIdle();
        EXPECT_EQ(Var(L"room"), "gate") << "set either way by the frame's end";
        EXPECT_EQ(Var(L"fell_through"), c.jumps ? std::nullopt : std::optional<std::string>("1"));
    }
}

// A timer counts the frame it is made in, a wait the frames after its line's: made on one
// frame, the timer runs its command at the end of a frame, after the lines read in it, and the
// wait ends a frame later. Frames are counted from the one the script starts reading in.
TEST_F(ScriptRulesTest, ATimerAndAWaitOfOneLengthReadInOneFrameEndAFrameApart) {
    EXPECT_TRUE(Says(ReferenceEntry("timer"),
                     "At 40 ms a frame (`--fixed-time-step 40`), `timer t 100 …` and `wait 100` read in frame 1 end "
                     "in frames 3 and 4."));
    EXPECT_TRUE(Says(ReferenceEntry("timer"),
                     "its command runs at the end of that frame, and with *repeat* at the end of every frame after "
                     "it. **A `wait` of the same length read in the same frame ends a frame later**"));
    EXPECT_TRUE(Says(guide,
                     "at 40 ms a frame, read in frame 1, the timer runs its command in frame 3 and the script reads "
                     "on after the wait in frame 4"));
    EXPECT_TRUE(Says(GuideSection("### Waiting"),
                     "counted from the frame after its line, so a `timer` of 500 made in the same frame, which counts "
                     "that frame too, runs its command a frame earlier"));
    // With 100 ms the timer has counted 40, 80 and 120 in frames 1 to 3 and passes 100 in the
    // third; the wait starts counting in frame 2 and passes it in the fourth. 1000 ms is exactly
    // 25 steps, so frames 25 and 26. A length of 0 still ends at the end of frame 1, and its wait
    // in frame 2.
    struct Case {
        const char* name;
        int ms;
        int timerFrame;
        int waitFrame;
    } const cases[] = {
        {"the documents' 100 ms", 100, 3, 4}, {"two frames", 80, 2, 3}, {"one frame", 40, 1, 2}, {"none", 0, 1, 2},
        {"a second", 1000, 25, 26},
    };
    ScriptRunner::Options options;
    options.frameMs = 40;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        runner.reset();
        notes.clear();
        const std::string ms = std::to_string(c.ms);
        StartMain("note start\ntimer t " + ms + " note timer\nnote read on\nwait " + ms + "\nnote waited\n", options);
        std::map<std::wstring, int> frameOf;
        // Thirty frames cover the longest case, which ends in frame 26.
        for (int frame = 1; frame <= 30; ++frame) {
            runner->StepFrames(1);
            // The list of notes grows and is walked again after each frame. `emplace` does not
            // overwrite, so the first frame in which a note was seen is kept.
            for (const std::wstring& note : notes) frameOf.emplace(note, frame);
        }
        // A note that never came would be read as 0 here, which no case expects. If the script did
        // not start in frame 1, the other numbers would be shifted, so the test stops.
        ASSERT_EQ(frameOf[L"start"], 1);
        EXPECT_EQ(frameOf[L"timer"], c.timerFrame);
        EXPECT_EQ(frameOf[L"waited"], c.waitFrame);
        EXPECT_EQ(notes, (std::vector<std::wstring>{L"start", L"read on", L"timer", L"waited"}))
            << "the timer's command comes after the lines of its frame";
    }
}

// A timer held by `pause` counts on after `play` from the time it had counted: made in frame 1
// at 40 ms a frame, it has counted 240 ms when the pause ends the frame of `wait 200`'s end,
// and runs its command the seventh frame after `play`, not the thirteenth.
TEST_F(ScriptRulesTest, APlayedTimerCountsOnFromTheTimeItHadCounted) {
    EXPECT_TRUE(Says(ReferenceEntry("play"),
                     "a timer counts on from the time it had counted: a timer of 500 ms paused after 200 runs its "
                     "command about 300 ms after `play`"));
    ScriptRunner::Options options;
    options.frameMs = 40;
    StartMain("timer t 500 note fired\nwait 200\npause t\nwait 1000\nplay t\nnote played\nwait\n", options);
    // Ends at the first note, whichever it is. The two waits last 1200 ms together, so a timer
    // that ran on during the pause would have noted `fired` before `played`.
    for (int frame = 1; frame <= 60 && notes.empty(); ++frame) runner->StepFrames(1);
    ASSERT_EQ(notes, (std::vector<std::wstring>{L"played"})) << "held while paused";
    int fired = 0;
    // Six frames more bring the timer from 240 to 480 ms, still short of 500, and the seventh to
    // 520. Begun again from 0 it would take thirteen, which the limit of twenty frames still lets
    // the test see.
    for (int frame = 1; frame <= 20 && fired == 0; ++frame) {
        runner->StepFrames(1);
        if (notes.size() == 2) fired = frame;
    }
    EXPECT_EQ(fired, 7);
}

// Where a line keeps a command for later, a ` | ` in it splits the keeping line and its groups
// take their values when it is kept; quoted, the command is kept whole and worked out when it
// runs. An event keeps its line as written, quotes and all, and a quoted line is dialogue.
TEST_F(ScriptRulesTest, AQuotedKeptCommandRunsWholeWhenItFiresAndAnEventKeepsItsQuotes) {
    EXPECT_TRUE(
        Says(ReferenceEntry("keyDown"), "**A ` | ` in the command splits this line unless the command is quoted.**"));
    EXPECT_TRUE(Says(ReferenceEntry("keyDown"),
                     "A button's, a trackbar's and a timer's command take the quotes the same way; an `event`'s "
                     "does not"));
    EXPECT_TRUE(Says(ReferenceEntry("event"), "as written, quotes and all: a quoted command runs as a dialogue line"));
    EXPECT_TRUE(Says(ReferenceEntry("timer"),
                     "or each time it runs when quoted (the quotes are taken off, and a ` | ` in them keeps both "
                     "parts"));
    EXPECT_TRUE(Says(ReferenceEntry("trackbar"), "when the trackbar is made, or at each release when quoted"));
    EXPECT_TRUE(Says(guide,
                     "Quote the command of a key, a button, a trackbar or a timer (`keyDown x \"a | b\"`): the "
                     "quotes are taken off and every part runs at the press. An `event` keeps its quotes"));
    project.Write("Data/Images/up.png", Png8(16, 8, 4, std::vector<std::uint8_t>(16 * 8 * 4, 255)));
    // Two parts that can be told apart: `seen` takes the value of `door` at the moment its part is
    // worked out, and `b` counts how often the second part ran.
    const std::string command = "datavar seen = (door) | datavar b += 1";
    // What makes the kept command run. `time` needs no input, since the timer runs out by itself.
    enum class Fire : std::uint8_t { key, click, release, time, closeRequest };
    struct Place {
        const char* name;
        std::string line;  // "%" stands for the command
        Fire fire;
    } const places[] = {
        {"key", "keyDown x %", Fire::key},
        {"button", "button btn up.png 0 0 5 %", Fire::click},
        {"trackbar", "trackbar bar up.png 20 30 5 horizontal 20 v 0 10 %", Fire::release},
        {"timer", "timer t 300 %", Fire::time},
        {"event", "event close_signal after %", Fire::closeRequest},
    };
    const auto fire = [this](Fire how) {
        ScriptedInput& input = runner->Host().Input();
        // A press and a release with frames between them, so that they are not taken as one. The
        // release is only queued here; the frames stepped after `fire` deliver it.
        const auto click = [&](int x, int y) {
            input.Queue(InputReport::PointerPosition({x, y}));
            runner->StepFrames(2);
            input.Queue(InputReport::EngineKey(L"l.click", false));
            runner->StepFrames(2);
            input.Queue(InputReport::EngineKey(L"l.click", true));
        };
        switch (how) {
            case Fire::key: Press(L"x"); return;
            case Fire::click: click(4, 4); return;
            // The trackbar runs its command when it is let go, so it is clicked at the place where
            // its line puts it.
            case Fire::release: click(20, 30); return;
            case Fire::time: return;
            case Fire::closeRequest: CVNLayerMgr::GetInstance().QueueSystemEvent(kCloseRequest); return;
        }
    };
    // Logged when a dialogue line finds no text box. No script here makes one, so the message
    // shows that the quoted event command was run as dialogue.
    const std::string noBox = "no textbox exists with name: ''. cannot display line (curUseTextbox: '')";
    for (const Place& place : places) {
        const bool event = place.fire == Fire::closeRequest;
        // Unquoted, the ` | ` ends the keeping line, so `b += 1` runs at once and `b` is 1 before
        // anything fires; `seen` gets the 0 that `door` held then, but 1 from an event, which
        // works out `(door)` when it runs. Quoted, nothing runs early, and firing gives seen = 1
        // and b = 1. A quoted event becomes dialogue and sets neither.
        struct Case {
            const char* name;
            std::string command;
            const char* bAtOnce;              // `b` before the command runs
            std::optional<std::string> seen;  // `seen` after it ran; `door` is 0, then 1
            const char* b;                    // `b` after it ran
        } const cases[] = {
            {"unquoted", command, "1", event ? "1" : "0", "1"},
            {"quoted", "\"" + command + "\"", "0", event ? std::nullopt : std::optional<std::string>("1"),
             event ? "0" : "1"},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(place.name) + ", " + c.name);
            runner.reset();
            std::string line = place.line;
            line.replace(line.find('%'), 1, c.command);
            StartMain("datavar door = 0\ndatavar b = 0\ndatavar v = 0\n" + line + "\ndatavar door = 1\nwait\n");
            // Enough to read the script up to its `wait`, and short enough that the timer of 300
            // ms has not run yet.
            runner->StepFrames(5);
            EXPECT_EQ(Var(L"b"), c.bAtOnce);
            // Drops the start's messages, so that the count below covers only what firing logged.
            Logged();
            fire(place.fire);
            runner->StepFrames(30);
            EXPECT_EQ(Var(L"seen"), c.seen);
            EXPECT_EQ(Var(L"b"), c.b);
            const std::vector<std::string> log = Logged();
            // One message for the quoted event, the only case in which `seen` stays without a
            // value, and none for any other.
            EXPECT_EQ(std::count(log.begin(), log.end(), noBox), event && !c.seen ? 1 : 0);
        }
    }
}

// The reference's two buttons: unquoted, the condition is tested as the button is made;
// quoted, at the click.
TEST_F(ScriptRulesTest, AButtonsConditionIsTestedWhenItIsMadeUnlessItIsQuoted) {
    const std::string unquoted = "button b plate.png 0 0 5 if (door == 1) jump open";
    const std::string quoted = "button b plate.png 0 0 5 \"if (door == 1) jump open\"";
    const std::string entry = ReferenceEntry("button");
    EXPECT_TRUE(Says(entry, "`" + unquoted + "` tests `door` at this line, and its clicks run the result."));
    EXPECT_TRUE(
        Says(entry, "**Quoted, it is worked out at each click**: `" + quoted + "` tests `door` when it is clicked"));
    project.Write("Data/Images/plate.png", Png8(16, 8, 4, std::vector<std::uint8_t>(16 * 8 * 4, 255)));
    // `door` is 0 when the button is made and 1 at the click, so the two lines differ only in when
    // they look at it.
    struct Case {
        const char* name;
        std::string button;
        std::optional<std::string> opened;
    } const cases[] = {
        {"unquoted", unquoted, std::nullopt},
        {"quoted", quoted, "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        runner.reset();
        // The plain `wait` keeps the script above the bookmark, so `opened` can be set only by a
        // jump from the click.
        StartMain("datavar door = 0\n" + c.button + "\ndatavar door = 1\nwait\nbookmark open\ndatavar opened = 1\n");
        runner->StepFrames(5);
        runner->Host().Input().Queue(InputReport::PointerPosition({4, 4}));
        runner->StepFrames(2);
        Press(L"l.click");
        runner->StepFrames(5);
        EXPECT_EQ(Var(L"opened"), c.opened);
        // The unquoted button keeps a command whose condition was false; clicking it must do
        // nothing, without an error in the log.
        EXPECT_THAT(Logged(), Not(Contains(HasSubstr("error"))));
    }
}

// The pointer in game coordinates: whole in a window of the game's size, the window's pixel
// over its scale in a larger one, and `/` divides it as the number it holds.
TEST_F(ScriptRulesTest, ThePointerIsAWholeNumberOnlyInAWindowOfTheGamesSize) {
    EXPECT_TRUE(
        Says(ReferenceEntry("vn_mouse_x"), "**A whole number while the window shows the game at its own size**"));
    EXPECT_TRUE(Says(ReferenceEntry("vn_mouse_x"),
                     "a 64 × 48 game in a 96 × 72 window has 20.666666 at the window's pixel 31"));
    // The larger window has a scale of 96 / 64 = 1.5. Pixel 60 is 40 in the game and still divides
    // as a whole number, 40 / 32 = 1. Pixel 31 is 20.666666, which divided by 32 gives 0.645833
    // and rounds to 21.
    struct Case {
        const char* name;
        CoreMath::Vector2<int> window;
        int pointerX;
        const char* x;
        const char* column;  // vn_mouse_x / 32
        const char* rounded;
    } const cases[] = {
        {"the game's size", {64, 48}, 40, "40", "1", "40"},
        {"scaled, on a whole game pixel", {96, 72}, 60, "40", "1", "40"},
        {"scaled, the reference's pixel", {96, 72}, 31, "20.666666", "0.645833", "21"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        runner.reset();
        // The script waits before it reads the pointer, so that the window's new size and the
        // queued position have both taken effect by then.
        StartMain(
            "wait 50\ndatavar x = vn_mouse_x\ndatavar column = vn_mouse_x / 32\n"
            "datavar rounded = tdRoundToInteger(vn_mouse_x)\nwait\n");
        // The size can be set only once the runner exists. If it failed, the expected values would
        // belong to another scale, so the test stops.
        ASSERT_TRUE(runner->Host().SetWindowSize(c.window));
        runner->Host().Input().Queue(InputReport::PointerPosition({c.pointerX, 20}));
        runner->StepFrames(10);
        EXPECT_EQ(Var(L"x"), c.x);
        EXPECT_EQ(Var(L"column"), c.column);
        EXPECT_EQ(Var(L"rounded"), c.rounded);
    }
}

}  // namespace
}  // namespace tdl::test
