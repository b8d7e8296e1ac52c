/*
 * Runs scripts of text commands and checks what each one leaves behind: the result that `prev`
 * records, the logged messages, the host's error boxes, or the settings kept in a text box. Apart
 * from the play-mode test, each test goes through RunScript, which starts a new engine, puts the
 * box lines in front, adds `prev` at the end and copies the log once the script stops. Lines that
 * are refused or do nothing sit in tables read by RunCases. Tests of lasting effects look into the
 * box through StateOf, which must come after the run whose box is meant.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "80.Obj/Text/Face/NFace.h"
#include "81.Components/Transform/CTransform.h"
#include "87.CmdHandlers/TextCommandTest.h"
#include "support/ImageFiles.h"

namespace tdl::test {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::IsSupersetOf;

// One command line after the dialogue box of the fixture, then `prev`: its result and the
// messages it logged.
struct CommandCase {
    // Shown in the trace of a failure, to tell the cases of one table apart.
    const char* name;
    // May hold several script lines; `prev` then records only the last of them, so any line before
    // it is mere preparation.
    const char* lines;
    int result;
    // Messages that must be among those logged. The log may hold others, and an empty list checks
    // nothing.
    std::vector<std::wstring> messages;
};

class TextCommandsTest : public TextCommandTest {
protected:
    // All cases of a table share one project but each gets its own engine, so objects made by one
    // case are gone in the next.
    void RunCases(const std::vector<CommandCase>& cases) {
        for (const CommandCase& c : cases) {
            SCOPED_TRACE(c.name);
            RunScript(c.lines);
            // Exactly one entry is expected: this also fails when the script stops before it
            // reaches `prev`, which leaves the list empty.
            EXPECT_THAT(results, ElementsAre(c.result));
            EXPECT_THAT(log, IsSupersetOf(c.messages));
        }
    }
    // A new engine runs the box lines, then `lines` and `prev`, until it stops.
    void RunScript(const std::string& lines) {
        runner.reset();
        // `prev` appends to this list, so without clearing it the second case of a table would
        // find two results.
        results.clear();
        Begin(std::string(kBoxLines) + lines + "\nprev\n");
        runner->RunUntilIdle();
        log = runner->Log();
    }
    // The name must belong to a text box, since Box gives null for anything else and the result is
    // dereferenced here. Do not keep the reference past the next RunScript, which replaces the
    // engine; ask again instead.
    static sTextbox& StateOf(const wchar_t* name = L"box") { return Box(name)->GetState(); }

    std::vector<std::wstring> log;
};

// In the case with `empty e`, the 12 is the answer of `useTextbox`, not of the line that makes the
// object. A skin pattern without a match answers 0, so a pattern that finds nothing does not count
// as a failure.
TEST_F(TextCommandsTest, TextObjectAndBoxCommandsAnswerAndReport) {
    RunCases({
        {"a box of width 0",
         "textbox b 0 0 0 0 10 mono.ttf 20",
         15,
         {L"textbox width and height need to be > 0. width: 0, height: 10"}},
        {"a box font size past the glyph range",
         "textbox b 0 0 0 100 100 mono.ttf 2000",
         12,
         {L"invalid char size: 2000"}},
        {"a negative text font size", "text t 0 0 0 mono.ttf -3 \"a\"", 12, {L"invalid char size: -3"}},
        {"a text line size of 0", "text t 0 0 0 mono.ttf 20 0 \"a\"", 12, {}},
        {"a text without its text token", "text t 0 0 0 mono.ttf 20 30", 15, {}},
        {"a missing font", "textbox b 0 0 0 100 100 none.ttf 20", 12, {L"failed to load: '/fonts/none.ttf': the file is missing ('/scripts/main.txt' line 3)"}},
        {"an empty name to use",
         "useTextbox \"\"",
         12,
         {L"[Execute_useTextbox] attempting to set empty name. invalid."}},
        {"a name no box bears", "useTextbox nobody", 12, {L"[useTextbox] textbox: 'nobody' does not exist. "}},
        {"a box name another kind bears",
         "empty e 0 0 0\nuseTextbox e",
         12,
         {L"[useTextbox] textbox: 'e' does not exist. "}},
        {"a skin for a pattern that matches no box", "textboxSkin nobody.* a.png 0 0", 0, {}},
        {"using a box", "useTextbox box", 0, {L"[ExecuteUseTextbox] assigning textbox:'box'"}},
    });
}

TEST_F(TextCommandsTest, ATextObjectIsPlacedByItsAlignmentAndCutToItsLimit) {
    // In `text u` the numbers after the font are the size 20, the line size 20 and the limit of 3
    // letters, so `abcdef` is cut to `abc`.
    RunScript(
        "text t 100 50 0 mono.ttf 20 middle \"ab\"\ntext u 0 0 0 mono.ttf 20 20 3 \"abcdef\"\ntext v 0 0 0 mono.ttf 20 "
        "hi");
    const sTextbox& t = StateOf(L"t");
    const CoreMath::Vector2<float> at = Box(L"t")->GetState().GetComponent<CTransform>().GetXY();
    // `middle` centres the text on the given point, while the transform holds the top left corner:
    // bounds 24 wide around x 100 would put it at 100 - 24 / 2 = 88.
    EXPECT_FLOAT_EQ(at.x, 100 - t.text_bounds.width / 2);
    EXPECT_FLOAT_EQ(at.y, 50 - t.text_bounds.height / 2);
    EXPECT_EQ(StateOf(L"u").text, L"abc");
    EXPECT_EQ(StateOf(L"u").settings.max_letters, 3);
    EXPECT_EQ(StateOf(L"v").text, L"") << "an unquoted text shows nothing";
}

// A `<` opens a tag up to the next `>`: a text whose tag never ends is bad markup wherever
// it is laid out, reported in the box that names the script and line, and `\<` writes the
// character itself, also when the text is laid out again. A `text` with bad markup is not made; a caption and a dialogue line show
// what comes before it.
TEST_F(TextCommandsTest, ATagThatNeverEndsIsReportedInEveryKindOfText) {
    // Written once for all cases, because RunScript replaces the engine but not the project. The
    // button needs an image: 4 x 4 pixels of three bytes each, which makes 48 bytes.
    project.Write("Data/Images/plate.png", Png8(4, 4, 3, std::vector<std::uint8_t>(4 * 4 * 3, 255)));
    struct Case {
        const char* name;
        const char* lines;
        const wchar_t* object;
        const wchar_t* shown;  // null: the object is not made
        const char* reported;  // the message; null: nothing
        int line;              // of main.txt, where the bad text stands
    };
    const Case cases[] = {
        {"a text object", "text t 0 0 0 mono.ttf 20 \"< Back to the chat\"", L"t", nullptr,
         "bad format text: '< Back to the chat'", 3},
        {"its angle bracket escaped", "text t 0 0 0 mono.ttf 20 \"\\< Back to the chat\"", L"t",
         L"< Back to the chat", nullptr, 0},
        {"and laid out again at a new size", "text t 0 0 0 mono.ttf 20 \"\\<Back\\>\"\ntextSize t 30", L"t",
         L"<Back>", nullptr, 0},
        {"a tag that ends", "text t 0 0 0 mono.ttf 20 \"<textSize 30>Back</>\"", L"t", L"Back", nullptr, 0},
        {"a button's caption", "button b plate.png 0 0 0\nbtnText b mono.ttf 20 \"Go < Back\"", L"b_text", L"Go ",
         "bad format text: 'Go < Back'", 4},
        {"a dialogue line", "\"Go < Back\n~", L"box", L"Go ", "bad format text: 'Go < Back'", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunScript(c.lines);
        const std::shared_ptr<NTextbox> box = Box(c.object);
        // Checks both directions: an object that should not exist fails as well as one that is
        // missing. The null check below then only skips the case where no object is expected.
        ASSERT_EQ(box != nullptr, c.shown != nullptr);
        if (box) EXPECT_EQ(box->GetState().text, c.shown);
        // The host may have been shown other errors, so only those about markup are counted.
        std::vector<std::string> reported;
        for (const std::string& shown : runner->Host().errorBoxes) {
            if (shown.find("bad format text") != std::string::npos) reported.push_back(shown);
        }
        if (!c.reported) {
            EXPECT_THAT(reported, testing::IsEmpty());
            continue;
        }
        // One report for each bad text: a second box for the same text would fail here.
        ASSERT_EQ(reported.size(), 1u);
        EXPECT_THAT(reported.front(), testing::HasSubstr(c.reported));
        EXPECT_THAT(reported.front(), testing::HasSubstr("/scripts/main.txt"));
        EXPECT_THAT(reported.front(), testing::HasSubstr("line: " + std::to_string(c.line)));
    }
}

// Two cases answer 0 although nothing useful happens: `[` cannot be read as a pattern and so
// matches no box, and `textSize 0` passes the command but is refused by the glyphs, which leaves
// the logged message as its only trace.
TEST_F(TextCommandsTest, StyleCommandsAnswerAndReport) {
    RunCases({
        {"italic is not built", "textItalic true", 13, {}},
        {"strike is not built", "textStrike box true", 13, {}},
        {"an alignment word that is none", "textAlignment sideways", 15, {}},
        {"bold that is no boolean", "textBold maybe", 15, {}},
        {"a negative flow strength",
         "textFlowEffect -1",
         12,
         {L"[Execute_textFlowEffect] strength needs to be at least 0. provided: -1"}},
        {"spacing that is no number", "textExtraSpacing 2 x", 15, {}},
        {"a colour without its values", "textColour box", 15, {}},
        {"a box name that is no pattern", "textColour [ 255 0 0", 0, {}},
        {"a shadow colour that cannot be read", "textShadow 1 2 #zz", 15, {}},
        {"a size the glyphs refuse", "textSize 0", 0, {L"invalid char size: 0"}},
        {"a wait icon without its place", "textWaitIcon a.png 3 x", 15, {}},
    });
}

TEST_F(TextCommandsTest, StyleCommandsWriteTheCurrentBox) {
    // None of these lines names a box, so they all act on the one chosen by `useTextbox` in the
    // box lines.
    RunScript(
        "textExtraSpacing 2 5\ntextDisallowStart \"ab\"\ntextDisallowStart c\ntextIndent x\n"
        "textColour #ff0000 50% #0000ff\ntextFlowEffect 3\ntextWordWrap true\ntextLineSize 44\n"
        "textShadow 1 3 0 255 0 255 4 5\ntextColourSkippable 255 0 0");
    const sTextbox& state = StateOf();
    EXPECT_EQ(state.settings.extra_spacing, CoreMath::Vector2<int>(2, 5));
    // The two lines add up: `c` joins `a` and `b` instead of replacing them.
    EXPECT_EQ(state.settings.disallow_start_chars, (std::unordered_set<wchar_t>{L'a', L'b', L'c'}));
    // `x` is no number, and the offset is 0 afterwards.
    EXPECT_EQ(state.settings.auto_indent_offset, 0);
    const GradientColour& fill = state.face_style.getFillColor();
    EXPECT_EQ(fill.colour0, CoreMath::Colour(255, 0, 0, 255));
    // The 50% between the two colours is where the first one stops, kept as a fraction of 1.
    EXPECT_FLOAT_EQ(fill.colour0_stop, 0.5f);
    EXPECT_EQ(fill.colour1, CoreMath::Colour(0, 0, 255, 255));
    EXPECT_EQ(state.settings.textFlowStrength, 3);
    EXPECT_TRUE(state.settings.wordWrap);
    EXPECT_EQ(state.settings.textLineSize, 44);
    // Of `1 3 0 255 0 255 4 5`, the 3 is the thickness, the next four numbers are the colour with
    // its alpha, and 4 and 5 are the offset.
    EXPECT_EQ(state.face_style.getOutlineThickness(), 3.f);
    EXPECT_EQ(state.face_style.getOutlineColor(), CoreMath::Colour(0, 255, 0, 255));
    EXPECT_EQ(state.face_style.getOutlineOffset(), CoreMath::Vector2<int>(4, 5));
    // Optional in the settings, so it has to be set before it is read below. A single colour is
    // kept as a gradient whose first colour stops at 1 and whose second stays white.
    ASSERT_TRUE(state.settings.colour_skippable);
    EXPECT_FLOAT_EQ(state.settings.colour_skippable->colour0_stop, 1.f);
    EXPECT_EQ(state.settings.colour_skippable->colour1, CoreMath::Colour::White);
}

// The dialogue line comes first in both scripts so that there is a laid out glyph to look at.
// Without a name, only the style in the box's state changes, and the glyph already there keeps 0;
// with the name, the glyph itself changes to 1.
TEST_F(TextCommandsTest, ANamedBoldChangesTheShownGlyphsAndAnUnnamedOneOnlyTheTemplate) {
    RunScript("\"ab\n~textBold true");
    EXPECT_EQ(StateOf().face_style.getTextStyle(), 1);
    EXPECT_EQ(StateOf().lines.front().front()->GetFaceBuffer().getTextStyle(), 0);
    RunScript("\"ab\n~textBold box true");
    EXPECT_EQ(StateOf().lines.front().front()->GetFaceBuffer().getTextStyle(), 1);
}

// Numbers outside a byte are refused, not cut down to fit: 257 would otherwise turn into 1, which
// is a usable waiting method, and -1 into 255.
TEST_F(TextCommandsTest, ReadingModeCommandsAnswerAndReport) {
    RunCases({
        {"a read version other than 0 and 1", "textReadVersion 2", 15, {}},
        {"a negative speed", "textSpeed -5", 15, {}},
        {"a skip method past a byte", "textSkipMode 300", 15, {}},
        {"an automatic wait that is no number", "textAutoWait x", 15, {}},
        {"an automatic wait past a byte", "textAutoWait 257", 15, {}},
        {"a negative automatic wait", "textAutoWait -1", 15, {}},
        {"a repeat that is no boolean", "textRepeat box yes", 15, {}},
        {"a read alpha that is no number", "textReadAlpha box x", 15, {}},
    });
}

TEST_F(TextCommandsTest, ReadModesNeedPlayMode) {
    // RunScript cannot be used, as it always starts in play mode. No script line has to run
    // either: Execute calls the commands directly and hands back their result.
    Begin("", false);
    EXPECT_EQ(Execute(&CommandTable::textReadNormal, L"textReadNormal"), CommandResult::play_mode_only);
    EXPECT_EQ(Execute(&CommandTable::textReadAuto, L"textReadAuto true"), CommandResult::play_mode_only);
}

TEST_F(TextCommandsTest, AutoAndSkipSwitchTheOtherOffOnlyUnderReadVersion0) {
    struct Case {
        const char* name;
        const char* lines;
        const wchar_t* autoOn;
        const wchar_t* skipOn;
    };
    // The command run last wins under version 0. The first and third cases set no version, so they
    // count on a new engine starting with 0, even after the second case has set 1.
    const Case cases[] = {
        {"auto under version 0 ends skipping", "textReadSkip true\ntextReadAuto true", L"true", L"false"},
        {"auto under version 1 leaves skipping", "textReadVersion 1\ntextReadSkip true\ntextReadAuto true", L"true",
         L"true"},
        {"skip under version 0 ends auto", "textReadAuto true\ntextReadSkip true", L"false", L"true"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunScript(c.lines);
        EXPECT_EQ(runner->Var(L"vn_sysTextAutoOn"), c.autoOn);
        EXPECT_EQ(runner->Var(L"vn_sysTextSkipOn"), c.skipOn);
    }
}

TEST_F(TextCommandsTest, ReadingModeCommandsWriteTheBoxes) {
    // `textPop 99` asks for more letters than the six there are, which removes them all and leaves
    // no line behind.
    RunScript("textSpeed 10\n\"abcdef\n~textPop 99\ntextRepeat true\ntextReadAlpha 100 250");
    const sTextbox& state = StateOf();
    EXPECT_EQ(state.settings.textSpeed, 10);
    EXPECT_TRUE(state.text.empty());
    EXPECT_TRUE(state.lines.empty());
    EXPECT_TRUE(state.settings.repeat_display);
    EXPECT_EQ(state.settings.read_transition_dest_alpha, 100);
    EXPECT_EQ(state.settings.read_transition_ms, 250);
    // A speed of its own is set first, so that the test can see `followSystem` take it away again.
    // The box belongs to a new engine, hence the new call of StateOf.
    RunScript("textSpeed 10\ntextSpeed box followSystem");
    EXPECT_FALSE(StateOf().settings.textSpeed.has_value());
}

TEST_F(TextCommandsTest, TheSkipMethodIsKeptInTheSettingsFile) {
    RunScript("textSkipMode 0");
    ASSERT_THAT(results, ElementsAre(0));
    EXPECT_EQ(CoreHelper::SysVars().sysTextSkipMethod, 0);
    // The file is read while the engine is still running, so the command itself has to lead to the
    // saving, not the end of the engine.
    EXPECT_THAT(project.Read("Config/settings.xml", TempProject::Where::write),
                testing::HasSubstr("vn_sysTextSkipMethod=\"0\""));
}

}  // namespace
}  // namespace tdl::test
