/*
 * Feeds marked-up text to a text box and checks which characters, styles and rubies come out.
 * SetNewText parses the markup and lays out the glyphs in one pass, so an error in the markup
 * stops it midway: it returns false, logs the whole text and keeps the characters read so far.
 * Some problems, such as an unknown style or a refused size, leave the text standing. Each box
 * starts at 20 px, the size that shows where no tag applies.
 */
#include "00.Core/CoreMgrScriptSide.h"
#include "88.Managers/ResourceMgrs/FontMgr/FontMgr.h"
#include "TextLayoutTest.h"
#include "support/ScopedSide.h"

namespace tdl::test {
namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::HasSubstr;
using testing::IsEmpty;

class TextMarkupTest : public TextLayoutTest {
protected:
    // One entry per glyph in text order, so comparing the list also checks how many glyphs were
    // laid out.
    static std::vector<std::uint32_t> Sizes(NTextbox& box) {
        std::vector<std::uint32_t> sizes;
        for (const auto& face : Faces(box)) sizes.push_back(face->GetFaceBuffer().getCharacterSize());
        return sizes;
    }
};

constexpr CoreMath::Colour kRed{255, 0, 0, 255};

TEST_F(TextMarkupTest, TagsStyleTheCharactersUpToTheirClosingTag) {
    struct Case {
        const char* name;
        std::wstring text;
        bool laidOut;
        std::wstring shown;
        std::vector<std::uint32_t> sizes;
        bool errorLogged;
    };
    // Where the text is bad, shown holds what came before the error: the bare > leaves x and the
    // blank, and a closing tag with a name in it is refused only after x was laid out at 40. A tag
    // closes with a nameless closing tag, though a lone < at the end of the text passes. When a
    // style is repeated in one tag, the first value holds, so x is 30 high. The doubled
    // backslashes are a single one in the text.
    const Case cases[] = {
        {"size between tags", L"a<textSize 40>b</>c", true, L"abc", {20, 40, 20}, false},
        {"two styles in one tag", L"<textColour #FF0000 | textSize 40>x</>", true, L"x", {40}, false},
        {"separator without blank before it", L"<textColour #FF0000|textSize 40>x</>", false, L"", {}, true},
        {"a style needs a value", L"<a>x<b>y</></>", false, L"", {}, true},
        {"bare >", L"x > y", false, L"x ", {20, 20}, true},
        {"escaped >", L"x \\> y", true, L"x > y", {20, 20, 20, 20, 20}, false},
        {"escaped < inside a tag's text", L"<textSize 30>\\<</>", true, L"<", {30}, false},
        {"named closing tag", L"<textSize 40>x</textSize>", false, L"x", {40}, true},
        {"style without value", L"<textSize>x</>", false, L"", {}, true},
        {"unknown style is ignored", L"<unknownStyle 1>x</>", true, L"x", {20}, false},
        {"empty tag keeps the box style", L"<>x</>", true, L"x", {20}, false},
        {"open closing tag at the end", L"ab<", true, L"ab", {20, 20}, false},
        {"repeated style loses what follows",
         L"<textSize 30 | textSize 40 | textColour #FF0000>x</>",
         true,
         L"x",
         {30},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto box = Box(0, 0);
        EXPECT_EQ(box->SetNewText(c.text, false, false), c.laidOut);
        EXPECT_EQ(State(*box).text, c.shown);
        EXPECT_THAT(Sizes(*box), ElementsAreArray(c.sizes));
        if (c.errorLogged) {
            // The message quotes the full text as given, not just the part that failed.
            EXPECT_THAT(Log(), ElementsAre(L"bad format text: '" + c.text + L"'"));
        } else {
            EXPECT_THAT(Log(), IsEmpty());
        }
    }
}

TEST_F(TextMarkupTest, ColourAndShadowStyles) {
    auto box = Box(0, 0);
    // The shadow's colour is written here as four numbers, which makes eight values: the second is
    // the outline's thickness, then come red, green, blue and alpha, and the last two are the
    // offset.
    ASSERT_TRUE(box->SetNewText(L"<textColour #FF0000>r</><textShadow 1 2 0 0 255 255 3 4>s</>t", false, false));
    const auto faces = Faces(*box);
    ASSERT_EQ(faces.size(), 3u);
    EXPECT_EQ(faces[0]->GetFaceBuffer().getFillColor(), GradientColour(kRed, 1.f, CoreMath::Colour::White));
    const CFaceBuffer& shadowed = faces[1]->GetFaceBuffer();
    EXPECT_EQ(shadowed.getOutlineThickness(), 2.f);
    EXPECT_EQ(shadowed.getOutlineColor(), CoreMath::Colour(0, 0, 255, 255));
    EXPECT_EQ(shadowed.getOutlineOffset(), CoreMath::Vector2<int>(3, 4));
    // The t follows both closing tags and must be back at the box's own style.
    EXPECT_EQ(faces[2]->GetFaceBuffer().getOutlineThickness(), 0.f);
    EXPECT_EQ(faces[2]->GetFaceBuffer().getFillColor(), GradientColour());
}

TEST_F(TextMarkupTest, SizesOutsideTheGlyphRangeAreRefusedAsWritten) {
    // The sizes 0 and 1025 are refused, as is a negative one. The text goes on at the box's 20 px,
    // and the message repeats the number as written, so -5 must not show up as a huge unsigned
    // value.
    for (const wchar_t* size : {L"-5", L"0", L"1025"}) {
        auto box = Box(0, 0);
        ASSERT_TRUE(box->SetNewText(std::wstring(L"<textSize ") + size + L">x</>", false, false));
        EXPECT_THAT(Sizes(*box), ElementsAre(20u));
        EXPECT_THAT(Log(), ElementsAre(std::wstring(L"invalid char size: ") + size));
    }
}

TEST_F(TextMarkupTest, AFontThatDoesNotLoadStopsTheText) {
    auto box = Box(0, 0);
    EXPECT_FALSE(box->SetNewText(L"a<textFont missing.ttf>x</>", false, false));
    EXPECT_EQ(State(*box).text, L"a");
    const auto log = Log();
    // Loading may log other lines first, so the two messages are looked up from the end: the
    // font's failure, then the format error it causes.
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[log.size() - 2], L"failed to load: '/fonts/missing.ttf': the file is missing");
    EXPECT_EQ(log.back(), L"bad format text: 'a<textFont missing.ttf>x</>'");
}

// A font named by the markup is held by nothing but the characters that use it: releasing
// the unused fonts must leave it to them.
TEST_F(TextMarkupTest, AnInlineFontLivesAsLongAsItsCharacters) {
    auto box = Box(0, 0);
    ASSERT_TRUE(box->SetNewText(L"<textFont sans.ttf>x</>", false, false));
    CFontMgr::GetInstance().ReleaseUnused(true);
    // The vector of faces is temporary, but the box's state also holds the glyph, so the reference
    // stays valid.
    const CFaceBuffer& x = Faces(*box).front()->GetFaceBuffer();
    ASSERT_TRUE(x.getFont());
    EXPECT_EQ(x.getFont()->getFilepath().GetText(), L"/fonts/sans.ttf");
    // The font must still be able to deliver a glyph with a texture, not merely exist.
    EXPECT_TRUE(x.getFont()->getGlyph(U'x', 20, false, 0).texture);
}

TEST_F(TextMarkupTest, RubyTagsRecordTheirBaseText) {
    struct Case {
        const char* name;
        std::wstring text;
        std::wstring word;
        std::wstring ruby;
        int start;
        int end;
        std::optional<int> offset;
    };
    // Start and end are indices into the text without markup, and the end is inclusive: in the
    // last case X is the third character, so both are 2. Without rubyAt the offset stays empty,
    // which is different from an offset of 0.
    const Case cases[] = {
        {"plain ruby", L"<ruby ab>XY</>", L"XY", L"ab", 0, 1, std::nullopt},
        {"ruby with offset", L"<ruby ab | rubyAt 12>XY</>", L"XY", L"ab", 0, 1, 12},
        {"after other text", L"cd<ruby ab>X</>e", L"X", L"ab", 2, 2, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto box = Box(0, 0);
        ASSERT_TRUE(box->SetNewText(c.text, false, false));
        ASSERT_EQ(State(*box).ruby_texts.size(), 1u);
        const RubyInfo& ruby = State(*box).ruby_texts.begin()->second;
        // The map is keyed by the index of the first base character.
        EXPECT_EQ(State(*box).ruby_texts.begin()->first, c.start);
        EXPECT_EQ(ruby.word, c.word);
        EXPECT_EQ(ruby.ruby, c.ruby);
        EXPECT_EQ(ruby.start_idx, c.start);
        EXPECT_EQ(ruby.end_idx, c.end);
        EXPECT_EQ(ruby.absolute_offset, c.offset);
        ASSERT_TRUE(ruby.ruby_textbox);
        EXPECT_EQ(ruby.ruby_textbox->GetState().text, c.ruby);
        // The ruby's own box writes at half the size of the base text, 20 / 2 = 10.
        EXPECT_EQ(ruby.ruby_textbox->GetState().face_style.getCharacterSize(), 10u);
    }
    EXPECT_THAT(Log(), IsEmpty());
}

TEST_F(TextMarkupTest, TheBacklogsFormattingBoxShowsMarkupAsText) {
    auto box = Box(0, 0);
    // Answers for the script side that exactly this box, compared by address, is the one
    // formatting the backlog.
    struct BacklogBox : CoreMgrScriptSide {
        explicit BacklogBox(const NTextbox& box) : box(box) {}
        bool IsBacklogFormattingBox(const NTextbox& candidate) override { return &candidate == &box; }
        const NTextbox& box;
    } backlogBox(*box);
    {
        // The inner block ends the replacement before backlogBox, which it refers to, goes out of
        // scope.
        const ScopedSide<ScriptSide> scoped(backlogBox);
        EXPECT_TRUE(box->SetNewText(L"<textSize 40>", false, false));
    }
    EXPECT_EQ(State(*box).text, L"<textSize 40>");
    // Each of the 13 characters of the tag, brackets and blank included, becomes a glyph.
    EXPECT_EQ(Faces(*box).size(), 13u);
}

}  // namespace
}  // namespace tdl::test
