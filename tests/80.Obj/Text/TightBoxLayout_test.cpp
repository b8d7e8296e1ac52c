#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "80.Obj/Text/Textbox/Format/Formatter.h"
#include "TextLayoutTest.h"

namespace tdl::test {
namespace {

using testing::IsEmpty;

// Lines shorter than one letter: IPAGothic at 20 px advances 20 px a letter.
constexpr int kLessThanALetter = 8;
// Room for six lines of 30 px.
constexpr int kFewLines = 200;
// Far more than the layout of a few short texts takes, however slow the machine.
constexpr unsigned kDeadlineSeconds = 20;

// Boxes whose lines or columns hold no letter, with each of the line-breaking options:
// whatever the box, the layout ends with every letter placed once, in order.
class TightBoxLayoutTest : public TextLayoutTest {
protected:
    struct Case {
        const char* name;
        bool vertical;
        int width;
        int height;
        bool wordWrap;
        bool lineRules;
        bool hangingIndent;
        int indentExtra = 0;
    };

    // Brackets that may not end a line next to each other, at the start of the text, alone
    // between blanks and after a word; a comma and a closing bracket that may not start one.
    static std::wstring Text() { return L"\u300C\u300C\u300C \u3042 \u300C ab((c\u3001) \u300C\u3042\u300Dd"; }

    static std::shared_ptr<NTextbox> LaidOut(const Case& c) {
        auto box = Box(c.width, c.height, L"gothic.ttf");
        TextboxSettings& settings = State(*box).settings;
        settings.textVertical = c.vertical;
        settings.wordWrap = c.wordWrap;
        if (c.lineRules) {
            settings.disallow_start_chars = {kComma, kCloseBracket, L')'};
            // Vertical text tests the previous character in its vertical form.
            settings.disallow_end_chars = {kOpenBracket, kVerticalOpenBracket, L'('};
        }
        if (c.hangingIndent) settings.auto_indent_chars = {kOpenBracket};
        settings.auto_indent_offset_extra = c.indentExtra;
        EXPECT_TRUE(box->SetNewText(Text(), false, false));
        return box;
    }
};

TEST_F(TightBoxLayoutTest, EveryLetterIsPlacedOnceInOrder) {
    const Case cases[] = {
        {"horizontal, width 1", false, 1, 0, false, false, false},
        {"horizontal, width 1, word wrap", false, 1, 0, true, false, false},
        {"horizontal, width 1, line rules", false, 1, 0, false, true, false},
        {"horizontal, width 1, hanging indent", false, 1, 0, false, false, true},
        {"horizontal, narrow, everything", false, kLessThanALetter, 0, true, true, true},
        {"horizontal, narrow and tall, everything", false, kLessThanALetter, 4000, true, true, true},
        {"horizontal, narrow, line rules, hanging indent", false, kLessThanALetter, 0, false, true, true},
        {"horizontal, narrow, line rules, negative hanging indent", false, kLessThanALetter, 0, false, true, true, -40},
        {"horizontal, unlimited, everything", false, 0, 0, true, true, true},
        {"vertical, height 1", true, 0, 1, false, false, false},
        {"vertical, height 1, word wrap", true, 0, 1, true, false, false},
        {"vertical, height 1, line rules", true, 0, 1, false, true, false},
        {"vertical, height 1, hanging indent", true, 0, 1, false, false, true},
        {"vertical, short, everything", true, 0, kLessThanALetter, true, true, true},
        {"vertical, short and wide, everything", true, 4000, kLessThanALetter, true, true, true},
        {"vertical, short, line rules, hanging indent", true, 0, kLessThanALetter, false, true, true},
        {"vertical, unlimited, everything", true, 0, 0, true, true, true},
    };
    // A layout that never ends would hang the test program: the cases are laid out first in
    // a process of their own that the deadline ends, naming the case it was at.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ASSERT_EXIT(
        {
            alarm(kDeadlineSeconds);
            for (const Case& c : cases) {
                std::fprintf(stderr, "laying out: %s\n", c.name);
                LaidOut(c);
            }
            std::_Exit(0);
        },
        testing::ExitedWithCode(0), "");

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto box = LaidOut(c);
        std::wstring shown;
        for (const wchar_t unit : Text()) shown.push_back(c.vertical ? Formatter::toVerticalForm(unit) : unit);
        std::wstring placed;
        for (const std::wstring& line : Lines(*box)) placed += line;
        EXPECT_EQ(placed, shown);
        EXPECT_EQ(State(*box).text, shown);
        EXPECT_LE(State(*box).lines.size(), shown.size());
        EXPECT_THAT(Log(), IsEmpty());
    }
}

// The second bracket goes to the next line with the letter after it; there it starts the
// line, and a fresh line would give it no more room, so the letter stays beside it.
TEST_F(TightBoxLayoutTest, ABracketThatStartsItsLineKeepsTheNextLetterBesideIt) {
    struct Expect {
        const char* name;
        bool vertical;
        std::vector<std::wstring> lines;
    };
    const Expect expects[] = {
        {"horizontal", false, {L"\u300C", L"\u300Ca"}},
        {"vertical", true, {L"\uFE41", L"\uFE41a"}},
    };
    for (const Expect& e : expects) {
        SCOPED_TRACE(e.name);
        // Moving the bracket on and on would run out of lines and cut the text.
        auto box =
            Box(e.vertical ? kFewLines : kLessThanALetter, e.vertical ? kLessThanALetter : kFewLines, L"gothic.ttf");
        State(*box).settings.textVertical = e.vertical;
        State(*box).settings.disallow_end_chars = {kOpenBracket, kVerticalOpenBracket};
        ASSERT_TRUE(box->SetNewText(L"\u300C\u300Ca", false, false));
        EXPECT_EQ(Lines(*box), e.lines);
    }
}

}  // namespace
}  // namespace tdl::test
