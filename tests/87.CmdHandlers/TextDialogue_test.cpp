/*
 * Plays dialogue lines against the test clock and checks when a text is revealed, when the script
 * waits and what lets it go on. Most tests call Settle to reach the first wait, then alternate
 * Frames, which let time pass, with Click, and look at the parser state and the reveal fields of
 * the box. A `note` after a line is the sign of progress: it is recorded only once the script has
 * got past the wait before it. Because a click during the reveal merely completes the text, tests
 * that want to go on with one click first let enough frames pass.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "00.Core/HostApp.h"
#include "87.CmdHandlers/TextCommandTest.h"

namespace tdl::test {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;

class TextDialogueTest : public TextCommandTest {
protected:
    // Runs the script until it waits, then draws once: the reveal of a shown line starts.
    ScriptRunner& Settle(const std::string& script) {
        ScriptRunner& run = Begin(script);
        run.RunUntilIdle();
        // Called directly and not through Frames, so the first draw does not move the clock on by
        // a frame.
        run.Render();
        return run;
    }
};

TEST_F(TextDialogueTest, AClickDuringTheRevealCompletesTheTextAndTheNextOneGoesOn) {
    Settle(std::string(kBoxLines) + "textAutoWait 1\n\"Hello\n~note one\n\"World\n~note two\n");
    ASSERT_TRUE(Box());
    EXPECT_EQ(State(), ParserState::PARSE_FIN);
    EXPECT_TRUE(Box()->IsDisplayingText());

    Click();
    EXPECT_FALSE(Box()->IsDisplayingText());
    EXPECT_EQ(Box()->revealed_text, L"Hello");
    // Gives the script the chance to go on, so that the empty notes below mean it is really held.
    Frames(2);
    EXPECT_EQ(State(), ParserState::PARSE_FIN) << "completing the text does not go on";
    EXPECT_THAT(notes, IsEmpty());

    Click();
    Frames(2);
    EXPECT_THAT(notes, ElementsAre(L"one"));
    EXPECT_EQ(Text(), L"World");
    EXPECT_EQ(State(), ParserState::PARSE_FIN);
    // The host gets each line once; completing the reveal by a click does not hand it over again.
    EXPECT_THAT(runner->Host().dialogues, ElementsAre("Hello", "World"));
}

TEST_F(TextDialogueTest, EscapesDotsAndAutomaticWaitsShapeTheLine) {
    struct Case {
        const char* name;
        const char* lines;
        const wchar_t* text;
        bool waits;
    };
    // Text in quotes loses them only when they enclose all of it: `"Run!"` becomes `Run!`, but
    // `"Run!" she said.` keeps them. The space after `Hi` in the last case survives the line end,
    // so the continuation adds none.
    const Case cases[] = {
        {"\\w waits without an automatic wait", "textAutoWait 0\n\"Hi\\wthere", L"Hithere", true},
        {"\\c stops the wait after every line", "textAutoWait 1\n\"Hi\\c", L"Hi", false},
        {"method 1 waits after the line", "textAutoWait 1\n\"Hi", L"Hi", true},
        {"another method never waits by itself", "textAutoWait 3\n\"Hi", L"Hi", false},
        {"an unknown escape goes with its letter", "\"a\\xb", L"ab", false},
        {"\\n and a doubled backslash", "\"a\\nb\\\\c", L"a\nb\\c", false},
        {"each leading dot is an empty line", "\"..Hello", L"\n\nHello", false},
        {"a continuation of an empty box is a new text", "-\"Hi", L"Hi", false},
        {"a doubled quote starts the text with a quote", "\"\"Run!\" she said.", L"\"Run!\" she said.", false},
        {"a text wholly in quotes loses them", "\"\"Run!\"", L"Run!", false},
        {"within the text a line starting with a quote is a new line", "\"Hi\n\"\"Run!\" she said.",
         L"\"Run!\" she said.", false},
        {"and one starting with -\" continues it", "\"Hi \n-\"\"Run!\" she said.", L"Hi \"Run!\" she said.", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        runner.reset();
        // Left over from the case before, a note would make a waiting line look as if the script
        // had gone on.
        notes.clear();
        Settle(std::string(kBoxLines) + c.lines + "\n~note after\n");
        EXPECT_EQ(Text(), c.text);
        // `after` is noted only if the line did not hold the script.
        EXPECT_EQ(notes.empty(), c.waits);
    }
}

TEST_F(TextDialogueTest, ARunOfBlankLinesWaitsOnceUnderTheBlankLineMethod) {
    Settle(std::string(kBoxLines) + "textAutoWait 2\n\"Hi\n\"\n~note a\n\"  \n\"\n~note b\n");
    EXPECT_EQ(State(), ParserState::PARSE_FIN);
    EXPECT_THAT(notes, IsEmpty());
    EXPECT_EQ(Text(), L"Hi") << "a blank line shows nothing";
    // 400 ms, enough for `Hi` to be revealed, so that the click goes on instead of completing the
    // text.
    Frames(40);
    Click();
    runner->RunUntilIdle();
    EXPECT_THAT(notes, ElementsAre(L"a"));
    EXPECT_EQ(State(), ParserState::PARSE_FIN);
    // No frames are needed before this click, as a blank line has nothing to reveal.
    Click();
    runner->RunUntilIdle();
    EXPECT_THAT(notes, ElementsAre(L"a", L"b")) << "the second blank line of the run does not wait";
}

TEST_F(TextDialogueTest, AContinuationRevealsOnFromTheLetterReached) {
    // The `wait` keeps the dialogue line back until the click, so its reveal starts within the
    // frames counted below.
    Settle(std::string(kBoxLines) + "textSpeed 50\nwait\n\"abcdefghij\n~delay 120\n-\"klm\n~note done\n");
    Click();
    // 140 ms cover the delay of 120 ms and the continuation. At 50 ms a letter, 120 / 50 gives two
    // whole letters, and the reveal goes on from there instead of from the start.
    Frames(14);
    ASSERT_THAT(notes, ElementsAre(L"done"));
    EXPECT_EQ(Text(), L"abcdefghijklm");
    EXPECT_EQ(Box()->reveal_start_letter, 2) << "two letters of 50 ms each had shown";
    EXPECT_TRUE(Box()->IsDisplayingText());
}

TEST_F(TextDialogueTest, WaitingForTheDisplayEndsWhenTheLastLetterIsWhole) {
    Settle(std::string(kBoxLines) + "textSpeed 50\n\"abcdefghij\n~wait textDisplayFin\nnote done\n");
    ASSERT_EQ(State(), ParserState::WAIT_TEXTDISPLAYFIN);
    Frames(23);
    EXPECT_EQ(Box()->revealed_text, L"abcd") << "230 ms at 50 ms a letter";
    EXPECT_EQ(Box()->letters_revealed, 4);
    // The last letter shows at 450 ms and is whole 8 × 50 ms later.
    Frames(61);
    EXPECT_EQ(State(), ParserState::WAIT_TEXTDISPLAYFIN);
    Frames(1);
    EXPECT_FALSE(Box()->IsDisplayingText());
    // Each frame updates before it draws, so the script learns of the end of the reveal only in
    // the update of the following frame.
    Frames(1);
    EXPECT_THAT(notes, ElementsAre(L"done"));
}

TEST_F(TextDialogueTest, AnOverflowingTextWaitsAndShowsItsRestWhenTheLineRunsAgain) {
    Settle(std::string(kBoxLines) + "\"1\\n2\\n3\\n4\\n5\n~prev\nnote after\n");
    EXPECT_EQ(State(), ParserState::PARSE_FIN);
    // Three of the five lines fit into the box, and the break after the third stays with this
    // page. `prev` has not run, since the dialogue line is not finished until its rest is shown.
    EXPECT_EQ(Text(), L"1\n2\n3\n");
    EXPECT_THAT(results, IsEmpty());
    Frames(40);
    Click();
    runner->RunUntilIdle();
    EXPECT_EQ(Text(), L"4\n5");
    EXPECT_THAT(results, ElementsAre(0));
    EXPECT_THAT(notes, ElementsAre(L"after"));
}

// A dialogue box lower than one line of its text (Sans Mono 15 takes 22 pixels a line) shows
// each line on a page of its own, past its bottom, and says which box is too low: the reader
// reads on as after any other line.
TEST_F(TextDialogueTest, ABoxLowerThanOneLineShowsALineAPageAndReadsOn) {
    struct Case {
        const char* name;
        const char* text;
        std::vector<std::wstring> pages;
    };
    // The break stays at the end of the first page. `textAutoWait 1` makes the last page wait too,
    // so every page takes one click.
    const Case cases[] = {
        {"a short line", "\"Hi", {L"Hi"}},
        {"two lines", "\"one\\ntwo", {L"one\n", L"two"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        runner.reset();
        notes.clear();
        Settle(std::string("textbox low 40 100 6 400 19 mono.ttf 15\nuseTextbox low\ntextAutoWait 1\n") + c.text +
               "\n~note after\n");
        EXPECT_THAT(runner->Log(), Contains(L"(warning) textbox: 'low' is lower (19) than one line of its text (22): "
                                            L"each page shows one line, past the box's edge"));
        for (const std::wstring& page : c.pages) {
            EXPECT_EQ(Text(L"low"), page);
            EXPECT_THAT(notes, IsEmpty());
            Frames(40);
            Click();
            runner->RunUntilIdle();
        }
        EXPECT_THAT(notes, ElementsAre(L"after"));
    }
}

// Automatic reading lets the script go on in the first frame at or after the text's end plus
// vn_sysAutoWait, the box revealing at vn_sysAutoSpeed; skipping every text shows the text
// at once and goes on in the next frame.
TEST_F(TextDialogueTest, AutomaticAndSkipReadingGoOnByThemselves) {
    struct Case {
        const char* name;
        const char* mode;
        float autoWaitMs;
        bool skips;
    };
    const Case cases[] = {
        {"automatic without a wait", "textReadAuto true", 0.f, false},
        {"automatic with a wait", "textReadAuto true", 100.f, false},
        {"skipping", "textSkipMode 0\ntextReadSkip true", 0.f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        runner.reset();
        notes.clear();
        // Begin runs nothing yet, which leaves time to set the system variables before the line is
        // shown.
        Begin(std::string(kBoxLines) + "textAutoWait 1\n" + c.mode + "\n\"abcdefghij\n~note on\n");
        runner->SetVar(L"vn_sysAutoSpeed", VNVar(50.f, VNVarRange::SYSTEM));
        runner->SetVar(L"vn_sysTextSpeed", VNVar(10.f, VNVarRange::SYSTEM));
        runner->SetVar(L"vn_sysAutoWait", VNVar(c.autoWaitMs, VNVarRange::SYSTEM));
        runner->RunUntilIdle();
        ASSERT_EQ(Text(), L"abcdefghij");
        Frames(1);
        if (c.skips) {
            EXPECT_FALSE(Box()->IsDisplayingText()) << "shown whole in the first draw";
            Frames(1);
            EXPECT_THAT(notes, ElementsAre(L"on"));
            continue;
        }
        Frames(22);
        // The two speeds are set apart on purpose: at the 10 ms of vn_sysTextSpeed, all ten
        // letters would have been counted by now.
        EXPECT_EQ(Box()->letters_revealed, 4) << "230 ms at the automatic speed";
        // The limit turns a reveal that never ends into a failure at the check below instead of an
        // endless loop.
        for (int i = 0; i < 200 && Box()->IsDisplayingText(); ++i) Frames(1);
        ASSERT_FALSE(Box()->IsDisplayingText());
        const std::int64_t textEnd = runner->Clock().NowNs();
        for (int i = 0; i < 100 && notes.empty(); ++i) Frames(1);
        ASSERT_THAT(notes, ElementsAre(L"on"));
        const double waitedMs = static_cast<double>(runner->Clock().NowNs() - textEnd) / 1e6;
        // The script can go on only at a frame, so a wait of 100 ms may be seen as anything from
        // 100 to 110 ms.
        EXPECT_GE(waitedMs, c.autoWaitMs);
        EXPECT_LE(waitedMs, c.autoWaitMs + kFrameMs);
    }
}

TEST_F(TextDialogueTest, ALineWithoutATextBoxFails) {
    // The box lines are left out, so no box is in use. The failed line does not stop the script:
    // `prev` still runs and records its result.
    Begin("\"Hello\n~prev\n");
    runner->RunUntilIdle();
    EXPECT_THAT(results, ElementsAre(12));
    EXPECT_THAT(runner->Log(),
                testing::Contains(L"no textbox exists with name: ''. cannot display line (curUseTextbox: '')"));
}

TEST_F(TextDialogueTest, TheTextCollectionRunKeepsATranscript) {
    ScriptRunner::Options options;
    // Started without Begin, which has no way to pass a run mode.
    options.frameMs = kFrameMs;
    options.runMode = RunMode::text_collection;
    StartMain(std::string(kBoxLines) + "\"Hello\n-\" there\n\"Next\n", options);
    runner->RunUntilIdle();
    // A new text is set off by two line breaks, also at the very start, and a continuation by one,
    // with its leading space kept.
    EXPECT_EQ(CoreHelper::App()->TextBuffer(), L"\n\nHello\n there\n\nNext");
}

}  // namespace
}  // namespace tdl::test
