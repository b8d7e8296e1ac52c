/*
 * Checks how a text box laid out left to right breaks, indents, cuts and continues its text. A
 * test makes a box, changes the settings it needs on the box's state and only then sets the text,
 * because the layout runs inside SetNewText and SetText. The result is read back from the state:
 * the glyphs of the lines, their base positions, the text with and without inserted breaks, and
 * the log. Expected positions come from the font's own glyph measures or from the line size, 30 px
 * for 20 px text.
 */
#include "80.Obj/Text/Textbox/Format/Formatter.h"
#include "TextLayoutTest.h"

namespace tdl::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

class HorizontalLayoutTest : public TextLayoutTest {};

// Sans Mono at 20 px advances 12.04 px a character: the tenth character's pen passes 100.
TEST_F(HorizontalLayoutTest, WordWrapAtWidth100) {
    struct Case {
        const char* name;
        std::wstring text;
        bool wordWrap;
        std::vector<std::wstring> lines;
    };
    // The limit applies to the pen before a character, not to its right edge: the ninth starts at
    // 8 × 12.04 = 96.32 and stays, the tenth would start at 108.36 and wraps. In the two-word text
    // the tenth character is i, so without word wrap the line breaks right before it; with word
    // wrap the whole word moves and the blank stays behind on the first line.
    const Case cases[] = {
        {"the second word moves whole", L"abcde fghij", true, {L"abcde ", L"fghij"}},
        {"a word wider than the box breaks where it passes", L"abcdefghijkl", true, {L"abcdefghi", L"jkl"}},
        {"without word wrap the word breaks", L"abcde fghij", false, {L"abcde fgh", L"ij"}},
        {"a styled word moves with its style", L"abcde <textSize 20>fghij</>", true, {L"abcde ", L"fghij"}},
        {"a tag before the moved word is read once",
         L"abcde <textColour #FF0000>fghij</>k",
         true,
         {L"abcde ", L"fghijk"}},
        {"a word inside a tag pair keeps the tag's style",
         L"<textColour #FF0000>abcde fghij</>k",
         true,
         {L"abcde ", L"fghijk"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto box = Box(100, 0);
        State(*box).settings.wordWrap = c.wordWrap;
        ASSERT_TRUE(box->SetNewText(c.text, false, false));
        EXPECT_EQ(Lines(*box), c.lines);
        EXPECT_THAT(Log(), IsEmpty());
        const auto faces = Faces(*box);
        EXPECT_FLOAT_EQ(Base(State(*box).lines[1].front()).x, 0.f);
        // Baselines lie one line size apart, so the second line's is 2 × 30 = 60.
        EXPECT_FLOAT_EQ(Base(State(*box).lines[1].front()).y, 60.f);
    }
}

// A word is moved only after its opening tag was read, so its glyphs must carry the tag's colour
// along to the next line, and the k behind the closing tag must not take it. The break the layout
// inserts goes into laid_out_text alone; text stays as it was given, less the markup.
TEST_F(HorizontalLayoutTest, MovedWordsKeepTheColourOfTheirTags) {
    auto box = Box(100, 0);
    State(*box).settings.wordWrap = true;
    ASSERT_TRUE(box->SetNewText(L"abcde <textColour #FF0000>fghij</>k", false, false));
    const GradientColour red(CoreMath::Colour(255, 0, 0, 255), 1.f, CoreMath::Colour::White);
    const auto& second = State(*box).lines[1];
    ASSERT_EQ(second.size(), 6u);
    for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(second[i]->GetFaceBuffer().getFillColor(), red) << i;
    EXPECT_EQ(second[5]->GetFaceBuffer().getFillColor(), GradientColour());
    EXPECT_EQ(State(*box).laid_out_text, L"abcde \nfghijk");
    EXPECT_EQ(State(*box).text, L"abcde fghijk");
}

// IPAGothic at 20 px: every kana advances 20 px, so the pen of the seventh passes 100.
TEST_F(HorizontalLayoutTest, CharactersThatMayNotStartOrEndALine) {
    struct Case {
        const char* name;
        std::wstring text;
        std::unordered_set<wchar_t> noStart;
        std::unordered_set<wchar_t> noEnd;
        std::vector<std::wstring> lines;
    };
    const std::wstring six(6, kA);
    const std::wstring five(5, kA);
    // The pen of the sixth kana is exactly 100 and still fits, so a line holds six. The comma
    // would be seventh, at 120, but may not start a line and is kept past the limit. In the second
    // case the bracket is sixth and would fit, yet it may not end the line, so it wraps together
    // with the kana after it. In the third it is seventh and wraps by itself; being the last
    // character, it may stay at the end there.
    const Case cases[] = {
        {"a comma stays at the end of the line", six + kComma + kA, {kComma}, {}, {six + kComma, std::wstring(1, kA)}},
        {"an opening bracket goes with the next character",
         five + kOpenBracket + kA + kA,
         {},
         {kOpenBracket},
         {five, std::wstring(1, kOpenBracket) + kA + kA}},
        {"a character that may not end a line starts the next",
         six + kOpenBracket,
         {},
         {kOpenBracket},
         {six, std::wstring(1, kOpenBracket)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto box = Box(100, 0, L"gothic.ttf");
        State(*box).settings.disallow_start_chars = c.noStart;
        State(*box).settings.disallow_end_chars = c.noEnd;
        ASSERT_TRUE(box->SetNewText(c.text, false, false));
        EXPECT_EQ(Lines(*box), c.lines);
    }
}

// After the bracket, text is indented by the extra offset plus the width of the bracket's texture,
// on the bracket's own line as well as on the lines that follow.
TEST_F(HorizontalLayoutTest, AnOpeningBracketStartsAHangingIndent) {
    auto box = Box(100, 0, L"gothic.ttf");
    State(*box).settings.auto_indent_chars = {kOpenBracket};
    State(*box).settings.auto_indent_offset_extra = 3;
    // Fifteen glyphs at no more than six a line give three lines, so the indent is seen on two
    // wrapped lines.
    ASSERT_TRUE(box->SetNewText(std::wstring(1, kOpenBracket) + std::wstring(14, kA), false, false));
    const auto& lines = State(*box).lines;
    ASSERT_EQ(lines.size(), 3u);
    const Glyph& bracket = GlyphOf(L"gothic.ttf", kOpenBracket);
    const Glyph& kana = GlyphOf(L"gothic.ttf", kA);
    const float indent = static_cast<float>(3 + bracket.texturePixelRect.width);
    // On the first line the indent is measured between the drawn left edges, not the pens:
    // bounds.left is added on both sides because each glyph is drawn that far from its base.
    EXPECT_FLOAT_EQ(Base(lines[0][1]).x + kana.bounds.left, bracket.bounds.left + indent);
    EXPECT_FLOAT_EQ(Base(lines[1][0]).x, indent);
    EXPECT_FLOAT_EQ(Base(lines[2][0]).x, indent);
    EXPECT_EQ(State(*box).settings.auto_indent_offset, static_cast<int>(indent));
    // New text without a bracket must clear the indent the earlier text left in the settings, or
    // its second line would still start there.
    ASSERT_TRUE(box->SetNewText(std::wstring(15, kA), false, false));
    EXPECT_EQ(State(*box).settings.auto_indent_offset, 0);
    EXPECT_FLOAT_EQ(Base(State(*box).lines[1][0]).x, 0.f);
}

TEST_F(HorizontalLayoutTest, RepeatedDashesTouch) {
    struct Case {
        const wchar_t* font;
        wchar_t dash;
    };
    // A box of width 0 sets no wrap limit, so both dashes stay on one line.
    for (const Case& c : {Case{L"mono.ttf", L'-'}, Case{L"gothic.ttf", wchar_t{0x30FC}}}) {
        SCOPED_TRACE(static_cast<int>(c.dash));
        auto box = Box(0, 0, c.font);
        ASSERT_TRUE(box->SetNewText(std::wstring(2, c.dash), false, false));
        const auto faces = Faces(*box);
        const Glyph& dash = GlyphOf(c.font, c.dash);
        // The bases lie closer than a texture's width, so the two textures overlap by 3 px and the
        // strokes join without a gap.
        EXPECT_FLOAT_EQ(Base(faces[1]).x - Base(faces[0]).x, static_cast<float>(dash.texturePixelRect.width) - 3.f);
    }
}

TEST_F(HorizontalLayoutTest, TabsAndLineFeeds) {
    auto box = Box(0, 0);
    ASSERT_TRUE(box->SetNewText(L"a\tb\nc", false, false));
    const auto faces = Faces(*box);
    // The tab and the line feed get glyph objects of their own, so the indices run a, tab, b, line
    // feed, c.
    ASSERT_EQ(faces.size(), 5u);
    const float advance = GlyphOf(L"mono.ttf", L'a').advance;
    const float space = GlyphOf(L"mono.ttf", L' ').advance;
    // A tab adds four blanks to the pen and does not align to a column: b starts at 12.04 + 4 ×
    // 12.04 = 60.2.
    EXPECT_FLOAT_EQ(Base(faces[2]).x, advance + 4 * space);
    EXPECT_EQ(Base(faces[4]), CoreMath::Vector2<float>(0, 60));
    EXPECT_EQ(State(*box).text, L"a\tb\nc");
    EXPECT_EQ(State(*box).laid_out_text, L"a\tb\nc");
    // The line feed belongs to the line it ends.
    EXPECT_THAT(Lines(*box), ElementsAre(L"a\tb\n", L"c"));
}

// Line size 30 in a box 50 high: the second line's baseline, 60, lies below it.
TEST_F(HorizontalLayoutTest, TextTallerThanTheBoxIsCut) {
    struct Case {
        const char* name;
        bool autoWait;
        bool ignoreOverflow;
        NType type;
        std::vector<std::wstring> lines;
        std::wstring next;
        std::vector<std::wstring> log;
    };
    // All boxes are 100 wide, so the text splits into nine characters and jkl. Only the auto-wait
    // setting keeps the cut rest for later; ignoring the overflow still cuts but logs nothing. The
    // backlog's type keeps both lines at the same height of 50.
    const Case cases[] = {
        {"error",
         false,
         false,
         NType::textbox,
         {L"abcdefghi"},
         L"",
         {L"textbox: 'box' text overflows boundaries. cutting."}},
        {"kept for the next page", true, false, NType::textbox, {L"abcdefghi"}, L"jkl", {}},
        {"ignored", false, true, NType::textbox, {L"abcdefghi"}, L"", {}},
        {"the backlog's box is never cut", false, false, NType::sysBacklogTextbox, {L"abcdefghi", L"jkl"}, L"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // This setting belongs to the engine, not to the box, so each case writes it anew;
        // otherwise the value true of the second case would carry over into the third.
        CoreHelper::SysVars().textOverflowAutoWait.setCurVal(c.autoWait);
        auto box = Box(100, 50, L"mono.ttf", 20, c.type);
        State(*box).settings.ignoreOverflow = c.ignoreOverflow;
        // Cut text still counts as laid out, so the call succeeds in each case.
        EXPECT_TRUE(box->SetNewText(L"abcdefghijkl", false, false));
        EXPECT_EQ(Lines(*box), c.lines);
        EXPECT_EQ(State(*box).settings.text_overflow_next, c.next);
        EXPECT_EQ(Log(), c.log);
    }
}

TEST_F(HorizontalLayoutTest, AppendedTextContinuesAfterTheLastGlyphWithKerning) {
    auto box = Box(0, 0, L"sans.ttf");
    ASSERT_TRUE(box->SetNewText(L"A", false, false));
    ASSERT_TRUE(box->SetText(L"V", false, false, false));
    const auto faces = Faces(*box);
    ASSERT_EQ(faces.size(), 2u);
    const auto font = FontOf(L"sans.ttf");
    const float kerning = font->getKerningOffset(U'A', U'V', 20).x;
    // Ensures that the font really has kerning for this pair; with an offset of 0 the next check
    // would pass even if the layout ignored it.
    ASSERT_LT(kerning, 0.f);
    EXPECT_FLOAT_EQ(Base(faces[1]).x, GlyphOf(L"sans.ttf", L'A').advance + kerning);
    EXPECT_EQ(State(*box).text, L"AV");
}

TEST_F(HorizontalLayoutTest, RubiesAcrossTwoLinesAndWithTheirOwnFont) {
    auto box = Box(100, 0);
    // The base text hijk starts at index 7 and is split: h and i have pens at 84.28 and 96.32,
    // while j would start at 108.36 and wraps. The ruby then goes to the line on which its base
    // text ends.
    ASSERT_TRUE(box->SetNewText(L"abcdefg<ruby xy>hijk</>", false, false));
    const auto& across = State(*box).ruby_texts.at(7);
    ASSERT_TRUE(across.ruby_textbox);
    // Index 10 is k, the last base character, on the second line.
    const auto lastBase = Faces(*box)[10];
    EXPECT_EQ(across.ruby_textbox->GetObjComponent<CTransform>().GetXY(),
              CoreMath::Vector2<float>(0, std::floor(Position(lastBase).y - 2 - 10 - 2)));

    // Setting new text drops the ruby at index 7, leaving just the two new ones, at 0 and 1.
    ASSERT_TRUE(box->SetNewText(L"<ruby x | rubyFont sans.ttf>a</>b<ruby y>c</>", false, false));
    ASSERT_EQ(State(*box).ruby_texts.size(), 2u);
    // Only the first tag names a font, but the second ruby must use it too: rubyFont stays in
    // force for the rubies that follow in the text.
    for (const auto& [start, ruby] : State(*box).ruby_texts) {
        SCOPED_TRACE(start);
        EXPECT_EQ(ruby.ruby_textbox->GetState().face_style.getFont()->getFilepath().GetText(), L"/fonts/sans.ttf");
    }
    EXPECT_EQ(State(*box).ruby_texts.at(0).custom_font, L"/fonts/sans.ttf");
    EXPECT_THAT(Log(), IsEmpty());
}

}  // namespace
}  // namespace tdl::test
