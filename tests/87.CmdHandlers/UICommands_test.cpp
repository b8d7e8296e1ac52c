/*
 * Runs script lines for buttons, touch settings, button groups and captions, and checks three
 * things: the result code, the log, and the state left in the objects. Each test starts with
 * default images set by touchableRes, a button b, an image pic and an emptied log. Tables of lines
 * go through ExpectLines where the result and messages matter; the other tests run lines one by
 * one and then read the button's state, its clickable or the system's variables. One test plays a
 * whole script instead, because its messages must carry script line numbers.
 */
#include "80.Obj/Text/Textbox/NTextbox.h"
#include "81.Components/Colour/CColour.h"
#include "81.Components/Node/CNode.h"
#include "UICommandTest.h"
#include "support/FontFiles.h"

namespace tdl::test {
namespace {

using R = CommandResult;
using testing::Contains;
using testing::IsSupersetOf;

// b is the target for lines that should work, and pic is an object of another kind, for lines that
// must be refused because of it.
class UICommandsTest : public UICommandTest {
protected:
    void SetUp() override {
        UICommandTest::SetUp();
        // Must come before the button line, which names no images and takes these three.
        ASSERT_EQ(Run(L"touchableRes up.png over.png down.png"), R::success);
        ASSERT_EQ(Run(L"button b 20 20 0"), R::success);
        ASSERT_EQ(Run(L"cg pic up.png 0 0 0"), R::success);
        // Reading the log here empties it, so a test sees only the messages of its own lines.
        Messages();
    }

    // Gives the live state, not a copy, so later commands show through it. The name must belong to
    // an existing button: for anything else the cast in Button gives null, which is dereferenced
    // here.
    static sButton& StateOf(const wchar_t* name) { return Button(name)->GetState(); }
};

// An empty message list asks nothing of the log; such a case checks only the result. In FourImages
// all four files are taken as images, so the x position would fall on token 6, counting the word
// button as token 0, and the line is refused.
TEST_F(UICommandsTest, ButtonResultsAndMessages) {
    ExpectLines({
        {"DefaultImages", L"button d 1 2 3", R::success, {}},
        {"NumericName",
         L"button 5 1 2 3",
         R::invalid_tokens,
         {L"Command: button error. invalid tokens: button 5 1 2 3"}},
        {"NoPosition", L"button e up.png 1 2 x", R::invalid_tokens, {}},
        {"FourImages",
         L"button e up.png over.png down.png hl.png 1 2 3",
         R::failed,
         {L"(ExecuteButton) xPosIdx:6 invalid"}},
        {"BacklogVoiceWithoutIndex", L"button e up.png 1 2 3 backlogVoiceReplay", R::failed, {}},
        {"NameOfAnImage",
         L"button pic up.png 1 2 3",
         R::failed,
         {L"name:'pic' is being used by different ntype! (actual: cg) (search_range: button)"}},
        {"MissingImage", L"button e gone.png 1 2 3", R::failed, {}},
    });
    // None of the refused lines for e may leave a partly made object behind.
    EXPECT_FALSE(getObjWithName(L"e"));
    EXPECT_EQ(ImageOf(L"d"), L"up.png");
    // A button given only three images fills the others from them: highlighted takes the clicked
    // image, disabled the untouched one.
    EXPECT_EQ(StateOf(L"d").resources.image_highlighted, L"down.png");
    EXPECT_EQ(StateOf(L"d").resources.image_disabled, L"up.png");
}

// A button or trackbar needs its three images. With none on its line and none left from
// `touchableRes` (`clear` resets them) it is not made, and the log names the object, the
// images it lacks and its line: the later lines on it fail for a reason already given.
TEST_F(UICommandsTest, ButtonAndTrackbarWithoutImagesAreNotMadeAndSayWhy) {
    Script("bare.txt",
           "touchableRes up.png over.png down.png\nclear\nbutton e 20 20 0 note x\n"
           "trackbar k 20 20 0 horizontal 40 vol 0 100\ntouchableRes up.png over.png down.png\nbutton f 20 20 0\n");
    CParserMgr::Recreate();
    ASSERT_TRUE(runner->Start(L"bare.txt"));
    runner->RunUntilIdle();
    const std::wstring lacks =
        L"is not made: it has no image, touched image, clicked image (none on its line, none "
        L"set by touchableRes) ('/scripts/bare.txt' line ";
    EXPECT_THAT(Messages(), IsSupersetOf({L"button: 'e' " + lacks + L"3)", L"trackbar: 'k' " + lacks + L"4)"}));
    EXPECT_FALSE(getObjWithName(L"e"));
    EXPECT_FALSE(getObjWithName(L"k"));
    EXPECT_EQ(ImageOf(L"f"), L"up.png");
}

// All cases reuse the name t, so each also shows that nothing of the case before stays: after
// Command, the BacklogVoice case expects an empty command and ignoreTrans off. button0 starts the
// button at alpha 0 where button starts it at 255, and the run of blanks in "a  b" shrinks to one
// in the stored command.
TEST_F(UICommandsTest, ButtonTriggerOptionsAndAlpha) {
    struct TriggerCase {
        const char* name;
        const wchar_t* line;
        ButtonTrigger trigger;
        const wchar_t* command;
        bool ignoreTrans;
        float alpha;
    };
    const TriggerCase cases[] = {
        {"Nothing", L"button t up.png 1 2 3", ButtonTrigger::none, L"", false, 255.f},
        {"None", L"button t up.png 1 2 3 none", ButtonTrigger::none, L"", false, 255.f},
        {"Command", L"button0 t up.png 1 2 3 ignoreTrans note a  b", ButtonTrigger::command, L"note a b", true, 0.f},
        {"BacklogVoice", L"button t up.png 1 2 3 backlogVoiceReplay 2", ButtonTrigger::backlog_voice_replay, L"", false,
         255.f},
    };
    for (const TriggerCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(Run(c.line), R::success);
        NButton* button = Button(L"t");
        EXPECT_EQ(button->triggerType, c.trigger);
        EXPECT_EQ(ClickableOf(L"t").on_clicked_up_tdl_command, c.command);
        EXPECT_EQ(button->_ignore_trans, c.ignoreTrans);
        EXPECT_EQ(button->GetState().GetComponent<CColour>().GetColour().a, c.alpha);
    }
}

TEST_F(UICommandsTest, TouchableResSetsTheDefaultsOfLaterButtonsWithoutFallbacks) {
    ASSERT_EQ(Run(L"touchableRes a.png b.png c.png"), R::success);
    EXPECT_THAT(Messages(), Contains(L"[Execute_touchableRes] updated"));
    // The four names not given stay empty in the stored defaults. The fallbacks seen on button d
    // above belong to the button, not to these values.
    const UIBasicRes defaults = Sys().resources.getCurVal(true);
    EXPECT_EQ(defaults, (UIBasicRes{L"a.png", L"b.png", L"c.png", L"", L"", L"", L""}));
}

TEST_F(UICommandsTest, TouchCommandResultsAndMessages) {
    // Three kinds of miss give three results: a touchArea pattern that matches no object is a
    // success, a plain name without an object is failed_assumed_handled, and an object of the
    // wrong kind, such as pic, is failed. "*b" is refused as a pattern because the star has
    // nothing before it to repeat.
    ExpectLines({
        {"TouchAreaNoMatch", L"touchArea nothing.* 0 0 1 1", R::success, {}},
        {"TouchAreaBadPattern",
         L"touchArea *b 0 0 1 1",
         R::invalid_tokens,
         {L"[getObjsWithNameRegex] regex error: *b"}},
        {"TouchAreaNoNumber", L"touchArea b 0 0 1 x", R::invalid_tokens, {}},
        {"TouchAlphaNoNumber", L"touchAlpha b x", R::invalid_tokens, {}},
        {"TouchModeWord", L"touchMode b x", R::invalid_tokens, {}},
        {"TouchStateForceTrue", L"touchStateForce b true", R::invalid_tokens, {}},
        {"DefaultTouchMode", L"defaultTouchMode 1", R::success, {}},
        {"DefaultTouchModeWord", L"defaultTouchMode x", R::invalid_tokens, {}},
        {"OnTouchStartNoObject",
         L"onTouchStart nob note x",
         R::failed_assumed_handled,
         {L"Command: onTouchStart failed. assuming handled"}},
        {"OnTouchExitOtherKind", L"onTouchExit pic note x", R::failed, {}},
        {"HighlightUnquoted", L"highlight_if b lit", R::invalid_tokens, {}},
        {"HighlightNoObject", L"highlight_if nob \"lit\"", R::failed_assumed_handled, {}},
        {"BtnTextNoObject", L"btnText nob font 24 \"OK\"", R::failed_assumed_handled, {}},
        {"BtnTextNumberAsCaption", L"btnText b font 24 \"OK\" 10", R::invalid_tokens, {}},
        {"BtnTextNoSize", L"btnText b font x \"OK\"", R::invalid_tokens, {}},
        {"EmptyGroupPrefix", L"setButtonGroup \"\"", R::invalid_tokens, {}},
    });
}

TEST_F(UICommandsTest, TouchCommandsWriteTheClickableAndButtonState) {
    ASSERT_EQ(Run(L"touchArea b 1 2 3 4"), R::success);
    ASSERT_EQ(Run(L"touchAreaScreen b 5 6 7 8"), R::success);
    // The fraction is cut off, not rounded: 100.7 is stored as 100, where rounding would give 101.
    ASSERT_EQ(Run(L"touchAlpha b 100.7"), R::success);
    ASSERT_EQ(Run(L"touchMode b 1"), R::success);
    ASSERT_EQ(Run(L"onTouchStart b note in  here"), R::success);
    ASSERT_EQ(Run(L"onTouchExit b note out"), R::success);
    // After the C++ escapes the command still sees backslashes before the inner quotes. It drops
    // the outer quotes and turns each \" into a plain one, which leaves x == "a".
    ASSERT_EQ(Run(L"highlight_if b \"x == \\\"a\\\"\""), R::success);
    const sButton& state = StateOf(L"b");
    EXPECT_EQ(state.touchArea, (CoreMath::Rect<float>{1, 2, 3, 4}));
    EXPECT_EQ(state.touchAreaScreen, (CoreMath::Rect<float>{5, 6, 7, 8}));
    EXPECT_EQ(state.highlightCondition, L"x == \"a\"");
    CClickable& clickable = ClickableOf(L"b");
    EXPECT_EQ(clickable.touch_min_alpha, 100.f);
    EXPECT_EQ(clickable.touch_mode, CClickable::touch);
    EXPECT_EQ(clickable.on_touch_start_tdl_command, L"note in here");
    EXPECT_EQ(clickable.on_touch_exit_tdl_command, L"note out");

    // A number forces a state, here 2 for pressed, and false lifts the force. The word true is no
    // opposite of false: the table above expects it to be refused.
    ASSERT_EQ(Run(L"touchStateForce b 2"), R::success);
    EXPECT_EQ(clickable.state_forced, ClickableState::pressed);
    ASSERT_EQ(Run(L"touchStateForce b false"), R::success);
    EXPECT_FALSE(ClickableOf(L"b").state_forced.has_value());
}

// The prefix is a pattern the whole name must begin with: "c+" takes every name that starts
// with one or more c, and no name that only holds them further on.
TEST_F(UICommandsTest, AButtonGroupHoldsTheButtonsWhoseNamesBeginWithThePrefixPattern) {
    for (const wchar_t* name : {L"ca", L"ccb", L"xc"}) {
        ASSERT_EQ(Run(std::wstring(L"button ") + name + L" 0 0 0"), R::success);
    }
    ASSERT_EQ(Run(L"empty cd 0 0 0"), R::success);  // not a button
    ASSERT_EQ(Run(L"setButtonGroup c+"), R::success);
    // Made after the group, so it stays out although its name matches: membership is settled when
    // setButtonGroup runs.
    ASSERT_EQ(Run(L"button clater 0 0 0"), R::success);
    const auto& groups = Sys().btn_wait_group_prefixes.getCurVal(true);
    ASSERT_TRUE(groups.contains(L"c+"));
    // cd matches the pattern too but is no button, and xc has its c only at the end.
    EXPECT_EQ(groups.at(L"c+").names, (std::unordered_set<tstring>{L"ca", L"ccb"}));
    EXPECT_EQ(Run(L"setButtonGroup c+"), R::failed);
    EXPECT_THAT(Messages(), Contains(L"already exists button group with prefix: c+"));

    // A destroyed member leaves its group; a group without members goes.
    ASSERT_TRUE(getObjWithName(L"ca")->Destroy());
    EXPECT_EQ(Sys().btn_wait_group_prefixes.getCurVal(true).at(L"c+").names, (std::unordered_set<tstring>{L"ccb"}));
    ASSERT_TRUE(getObjWithName(L"ccb")->Destroy());
    // With its last member gone the prefix is free again, so the line that failed above now
    // succeeds; clater still exists and matches.
    EXPECT_EQ(Run(L"setButtonGroup c+"), R::success);
}

TEST_F(UICommandsTest, ACaptionIsCentredOnItsButtonAsItsChild) {
    const std::string font = ReadTestFont(TestFont::dejaVuSans);
    // The expected place depends on real glyph sizes, so without the font there is nothing to
    // measure and the test is skipped.
    if (font.empty()) GTEST_SKIP() << MissingTestFont(TestFont::dejaVuSans);
    project.Write("Data/Fonts/sans.ttf", font);
    ASSERT_EQ(Run(L"btnText b sans.ttf 6 1 \"OK\""), R::success);
    const auto& children = Button(L"b")->GetState().GetComponent<CNode>().GetChildren();
    ASSERT_EQ(children.size(), 1u);
    auto* caption = dynamic_cast<NTextbox*>(children.front().get());
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->getName(), L"b_text");
    const CoreMath::Rect<float> bounds = caption->GetState().text_bounds;
    // Guards the sums below: with empty bounds they could hold for a caption that was never
    // measured.
    EXPECT_GT(bounds.width, 0.f);
    const auto xy = caption->GetState().GetComponent<CTransform>().GetXY();
    // The place is relative to the button, so b's own position at (20, 20) does not appear in it.
    // Rounding down keeps it on whole pixels. A text 11 wide and 7 high would stand at x = floor(8
    // - 5.5) + 1 = 3 and y = floor(4 - 3.5) = 0.
    EXPECT_EQ(xy.x, std::floor(kButtonWidth * 0.5f - bounds.width * 0.5f) + 1.f);
    EXPECT_EQ(xy.y, std::floor(kButtonHeight * 0.5f - bounds.height * 0.5f));
}

}  // namespace
}  // namespace tdl::test
