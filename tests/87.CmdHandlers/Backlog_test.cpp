/*
 * Drives a running game's backlog from outside and checks what it keeps and shows. Entries and
 * voices are pushed in while the view is closed, since an open one refuses text; a scroll
 * backwards opens the view, and one past the newest line closes it. A scroll only prepares the
 * view's text, which reaches the text box at the next render step or an explicit ApplyPendingText.
 * Results are read from the stored lines, the box's text, the run's log or the pixels. Most tests
 * start from one shared set-up, while the command tests at the end run scripts of their own.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>

#include "00.Core/CoreMgrUiSide.h"
#include "00.Core/VNState/Entities.h"
#include "80.Obj/Empty/NEmpty.h"
#include "80.Obj/Text/Backlog/NBacklog.h"
#include "87.CmdHandlers/CmdHandlerSound.h"
#include "87.CmdHandlers/TextCommandTest.h"
#include "support/ScopedSide.h"

namespace tdl::test {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;

// Voice buttons that are plain objects standing in for buttons.
class PlainVoiceButtons : public CoreMgrUiSide {
public:
    // Uses only the name, so that a test can look a button up by it; the images, the number and
    // the text box are ignored.
    std::shared_ptr<NObj> CreateVoiceButton(const tstring& name, const UIBasicRes&, int, NTextbox&) override {
        return NEmpty::Create(name);
    }
};

// The backlog of a running game on a box of Sans Mono 20 with a 30-pixel line, as high as
// `rows` lines; its voice buttons are plain objects standing in for buttons.
class BacklogTest : public TextCommandTest {
protected:
    // The replaced UI side is dropped here because, as a member, it would otherwise outlive the
    // game that the base class takes down.
    void TearDown() override {
        plainButtons.reset();
        TextCommandTest::TearDown();
    }

    // `more` runs after the box is made, before it becomes the backlog's.
    NBacklog& Configured(int height, int lineSize = 30, int width = 400, const std::string& more = "") {
        // The rows of the view follow from these two numbers: a height of 100 with a line size of
        // 30 leaves room for 3 whole rows.
        Begin(std::string(kBoxLines) + "textbox blbox 0 0 0 " + std::to_string(width) + " " + std::to_string(height) +
              " mono.ttf 20\ntextLineSize blbox " + std::to_string(lineSize) + "\n" + more);
        runner->RunUntilIdle();
        // Has to come after the script has started the game and before BuildView, which asks for
        // the buttons.
        plainButtons.emplace(std::make_unique<PlainVoiceButtons>());
        NBacklog& backlog = *CoreHelper::Entities().pBacklog;
        EXPECT_TRUE(backlog.SetTextbox(Box(L"blbox")));
        UIBasicRes resources;
        resources.image_untouched = L"a.png";
        resources.image_touched = L"b.png";
        resources.image_clicked = L"c.png";
        EXPECT_TRUE(backlog.BuildView(resources));
        // Reads the log and throws it away, so that a test's next reading holds nothing from the
        // set-up.
        runner->Log();
        return backlog;
    }
    static SysVars& Sys() { return CoreHelper::SysVars(); }

    std::optional<ScopedSide<UiSide>> plainButtons;
};

TEST_F(BacklogTest, EntriesAfterTheFirstStartWithThePrefixAndAContinuationJoinsTheLastLine) {
    NBacklog& backlog = Configured(100);
    // The prefix holds a backslash and an n, not a real line break; the backlog turns each pair
    // into a break. Before "B" the first break ends "A" and the second ends "--", while the first
    // entry gets no prefix.
    Sys().backlog_new_page_prefix.pushCurVal() = L"\\n--\\n";
    ASSERT_TRUE(backlog.pushNewLine(L"A", true));
    ASSERT_TRUE(backlog.pushNewLine(L"B", true));
    ASSERT_TRUE(backlog.pushNewLine(L" more", false));
    // A continuation may still begin a new line when its own text starts with a real break.
    ASSERT_TRUE(backlog.pushNewLine(L"\nnext", false));
    EXPECT_THAT(backlog.GetLines(), ElementsAre(L"A", L"--", L"B more", L"next"));
}

TEST_F(BacklogTest, AVoiceLandsOnTheLineWhereItsTextStartsAndASecondOneThereIsRefused) {
    NBacklog& backlog = Configured(100);
    ASSERT_TRUE(backlog.pushNewLine(L"first", true));
    Sys().backlog_current_speaker.pushCurVal() = L"\\nMe";
    backlog.PushPendingVoice({-1, L"my voice.ogg", L"vol", L""});
    ASSERT_TRUE(backlog.pushNewLine(L": hello", true));
    EXPECT_THAT(backlog.GetLines(), ElementsAre(L"first", L"Me: hello"));
    ASSERT_EQ(backlog.GetVoices().count(1), 1u);
    EXPECT_EQ(backlog.GetVoices().at(1).file, L"my voice.ogg");

    backlog.PushPendingVoice({-1, L"other.ogg", L"", L""});
    EXPECT_FALSE(backlog.pushNewLine(L" again", false));
    EXPECT_THAT(runner->Log(), Contains(L"backlog voice already exists at line: 1"));
    EXPECT_THAT(backlog.GetLines(), ElementsAre(L"first", L"Me: hello")) << "the refused text is not logged";
}

// Entries joined without a page prefix wrap where a dialogue box wraps the joined text: a
// word begun by one entry and ended by the next moves to the next row whole. Sans Mono 20
// advances 12 pixels a letter, so a row of the 190-pixel box holds 16 letters: the first
// entry leaves room for one letter of the second.
TEST_F(BacklogTest, EntriesJoinedOnOneRowWrapBetweenWordsAsADialogueBoxDoes) {
    const wchar_t* first = L"I'm fine, Lyra?";
    const wchar_t* second = L"You spend the day here.";
    NBacklog& backlog =
        Configured(100, 30, 190,
                   "textWordWrap blbox true\n"
                   "textbox ref 0 0 0 190 100 mono.ttf 20\ntextLineSize ref 30\ntextWordWrap ref true\n");
    ASSERT_TRUE(backlog.pushNewLine(first, true));
    ASSERT_TRUE(backlog.pushNewLine(second, true));
    backlog.scrollBacklog(-1, true);
    runner->Render();
    const std::optional<platform::Image> rows = gl->ReadPixels();
    ASSERT_TRUE(rows);

    // Closes the backlog before the reference box is filled, as both boxes cover the same area and
    // would be drawn over each other.
    backlog.scrollBacklog(1, true);
    ASSERT_FALSE(Sys().backlog_showing.getCurVal(true));
    ASSERT_TRUE(Box(L"ref")->SetNewText(std::wstring(first) + second, false, false));
    runner->Render();
    const std::optional<platform::Image> wrapped = gl->ReadPixels();
    ASSERT_TRUE(wrapped);

    std::wstring joined;
    for (const std::wstring& line : backlog.GetLines()) joined += (joined.empty() ? L"" : L"\n") + line;
    EXPECT_EQ(joined, Box(L"ref")->GetState().laid_out_text);
    EXPECT_EQ(backlog.GetLines().at(1).substr(0, 8), L"Lyra?You") << "the joined word starts the second row";
    int differing = 0;
    for (int y = 0; y < rows->Height(); ++y) {
        // Compares byte by byte, at four bytes to a pixel.
        for (int x = 0; x < rows->Width() * 4; ++x) differing += rows->Row(y)[x] != wrapped->Row(y)[x];
    }
    EXPECT_EQ(differing, 0) << "the open backlog shows the rows the dialogue box shows";
}

TEST_F(BacklogTest, AViewHasARowAndAButtonPerLineItsBoxHolds) {
    NBacklog& backlog = Configured(100);
    // 100 / 30 leaves 3 whole rows; the remaining 10 pixels give neither a row nor a button.
    EXPECT_EQ(backlog.GetRowsPerView(), 3);
    for (const wchar_t* name : {L"~vn_backlog_btn0", L"~vn_backlog_btn1", L"~vn_backlog_btn2"}) {
        EXPECT_TRUE(getObjWithName(name)) << name;
    }
    EXPECT_FALSE(getObjWithName(L"~vn_backlog_btn3"));
}

TEST_F(BacklogTest, ALineSizeBelowOnePixelGivesAViewOfNoRows) {
    NBacklog& backlog = Configured(100, 0);
    EXPECT_EQ(backlog.GetRowsPerView(), 0);
    EXPECT_THAT(runner->FailedChecks(), Contains(HasSubstr("_max_lines_to_display_in_view > 0")));
    EXPECT_FALSE(getObjWithName(L"~vn_backlog_btn0"));
    // Lines are still stored when the view has no rows, and the scroll position stays at 1.
    ASSERT_TRUE(backlog.pushNewLine(L"A", true));
    backlog.scrollBacklog(-1, true);
    EXPECT_EQ(backlog.GetScrollPosition(), 1.f);
}

TEST_F(BacklogTest, AScrollUpOpensAtTheNewestLinesAndTheViewReportsItsPosition) {
    NBacklog& backlog = Configured(120);
    ASSERT_TRUE(backlog.pushNewLine(L"0\n1\n2\n3\n4\n5\n6\n7\n8\n9", true));
    ASSERT_EQ(backlog.GetLines().size(), 10u);
    EXPECT_EQ(backlog.GetScrollPosition(), 1.f) << "closed";

    // The first scroll only opens the view, so the 3 doesn't move it back from the newest lines.
    backlog.scrollBacklog(-3, true);
    EXPECT_TRUE(Sys().backlog_showing.getCurVal(true));
    EXPECT_EQ(backlog.GetScrollPosition(), 1.f) << "opened at the newest lines";
    backlog.scrollBacklog(-4, true);
    EXPECT_FLOAT_EQ(backlog.GetScrollPosition(), 1.f / 3.f);
    backlog.ApplyPendingText();
    EXPECT_EQ(Box(L"blbox")->GetState().text, L"2\n3\n4\n5");

    EXPECT_FALSE(backlog.pushNewLine(L"late", true));
    EXPECT_THAT(runner->Log(),
                Contains(L"attempting to log to backlog when backlog showing. likely you faded it out."));

    backlog.scrollBacklog(10, true);
    EXPECT_FALSE(Sys().backlog_showing.getCurVal(true)) << "past the end closes it";
}

// The render step puts the view text into the box before it orders the scene, once.
TEST_F(BacklogTest, TheRenderStepShowsTheViewTextAndSaysWhenItPutOneIn) {
    NBacklog& backlog = Configured(120);
    ASSERT_TRUE(backlog.pushNewLine(L"0\n1\n2\n3\n4\n5\n6\n7\n8\n9", true));
    EXPECT_FALSE(backlog.ApplyPendingText()) << "nothing scrolled yet";
    backlog.scrollBacklog(-3, true);
    runner->Render();
    EXPECT_EQ(Box(L"blbox")->GetState().text, L"6\n7\n8\n9");
    EXPECT_FALSE(backlog.ApplyPendingText()) << "the render step took the text";
    backlog.scrollBacklog(-1, true);
    EXPECT_TRUE(backlog.ApplyPendingText());
    EXPECT_EQ(Box(L"blbox")->GetState().text, L"5\n6\n7\n8");
}

// Every scroll that moves the view is logged with its time, however short; one of no lines
// is not. Updates are logged only when slow.
TEST_F(BacklogTest, EveryScrollIsTimedInTheLogAndOnlyASlowUpdate) {
    NBacklog& backlog = Configured(120);
    ASSERT_TRUE(backlog.pushNewLine(L"0\n1\n2\n3\n4\n5\n6\n7\n8\n9", true));
    runner->Log();
    backlog.scrollBacklog(-3, true);
    // Moves nothing and so leaves no entry; the opening before it and the step after it make the
    // two counted.
    backlog.scrollBacklog(0, true);
    backlog.scrollBacklog(1, false);
    const std::vector<std::wstring> lines = runner->Log();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), L"LogClockPassed: 0ms (scrollBacklog)"), 2);

    // Counts the entries since the log was last read, because each reading empties it. The
    // milliseconds between the fixed start and end are left open.
    const auto timed = [this](const std::wstring& label) {
        const std::vector<std::wstring> logged = runner->Log();
        return std::count_if(logged.begin(), logged.end(), [&label](const std::wstring& line) {
            return line.starts_with(L"LogClockPassed: ") && line.ends_with(L"ms (" + label + L")");
        });
    };
    runner->StepFrames(3);
    EXPECT_EQ(timed(L"NBacklog::Update"), 0);
    // Every look at the clock now adds 500 ms, so the single Update below measures itself as slow;
    // the clock is stopped again before the log is read.
    runner->Clock().AdvanceOnEveryReadingMs(500);
    backlog.Update();
    runner->Clock().AdvanceOnEveryReadingMs(0);
    EXPECT_EQ(timed(L"NBacklog::Update"), 1);
}

TEST_F(BacklogTest, AReplayKeepsAFileNameWithABlankWhole) {
    Configured(100);
    // The result is dropped, as the test only asks whether the log names the file whole, not cut
    // at its blank.
    std::ignore = NCommands::ReplayBacklogVoice({0, L"my voice.ogg", L"", L""});
    EXPECT_THAT(runner->Log(), Contains(HasSubstr(L"my voice.ogg")));
}

TEST_F(BacklogTest, BacklogCommandsAnswerAndStore) {
    struct Case {
        const char* name;
        const char* line;
        int result;
    };
    const Case cases[] = {
        {"an unquoted continuation", "backlogAddLineCont hi", 15},
        {"a switch that is no boolean", "backlogAddLines maybe", 15},
        {"an offset that is no number", "backlogVoiceOffset 1 x", 15},
        {"a scroll while closed", "backlog_scroll -1", 7},
        {"a box without a font", "backlogConfig nobox", 7},
        {"a decimal offset", "backlogVoiceOffset 1.9 0", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh game and an empty result list; results left from an earlier case
        // would break the check for exactly one.
        runner.reset();
        results.clear();
        Begin(std::string(c.line) + "\nprev\n");
        runner->RunUntilIdle();
        EXPECT_THAT(results, ElementsAre(c.result));
    }
    // Read from the game that the last case left running, so the decimal offset must stay last in
    // the table. Its 1.9 is stored as 1, cut off and not rounded.
    EXPECT_EQ(Sys().backlog_voice_button_offset.getCurVal(true), CoreMath::Vector2<int>(1, 0));
}

TEST_F(BacklogTest, ConfiguringTheCurrentTextAreaAsTheBacklogsBoxEndsItsDialogueUse) {
    Begin(std::string(kBoxLines) + "backlogConfig box\nprev\n");
    runner->RunUntilIdle();
    EXPECT_THAT(results, ElementsAre(12)) << "no button resources are set";
    EXPECT_THAT(runner->Log(), Contains(L"button resources not set"));
    // The box has already changed its type although the command then stopped for lack of button
    // resources.
    EXPECT_EQ(Box()->getNType(), NType::sysBacklogTextbox);
}

}  // namespace
}  // namespace tdl::test
