/*
 * Checks the layout of vertical text: columns run from right to left, letters run down, and some
 * characters change form or are turned. Column makes a box already switched to vertical, because
 * the direction has to be set before SetNewText lays the text out. The tests then compare face
 * positions, the column texts and the stored text, which itself takes on the vertical forms.
 */
#include "80.Obj/Text/Textbox/Format/Formatter.h"
#include "TextLayoutTest.h"

namespace tdl::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// A second letter that differs from kA, so that a column's text shows which letter moved.
constexpr wchar_t kI = 0x3044;
constexpr wchar_t kVerticalComma = 0xFE11;
constexpr wchar_t kProlongedSoundMark = 0x30FC;
constexpr wchar_t kSmallA = 0x3041;

// IPAGothic at 20 px, columns one line size (30) apart from the right edge.
class VerticalLayoutTest : public TextLayoutTest {
protected:
    // A width or height of 0 sets no limit in that direction.
    static std::shared_ptr<NTextbox> Column(int width, int height) {
        auto box = Box(width, height, L"gothic.ttf");
        State(*box).settings.textVertical = true;
        return box;
    }
    // The turn about the z axis, in degrees.
    static float Rotation(const std::shared_ptr<NFace>& face) { return face->GetTransform().GetRotation().z; }
};

TEST_F(VerticalLayoutTest, ColumnsRunRightToLeftAndTheTextIsCutLeftOfTheBox) {
    auto box = Column(100, 60);
    // A column takes four letters, at 0, 20, 40 and 60: one whose base lies exactly on the height
    // of 60 still fits. Three columns hold 12 of the 14 letters and the last two are cut, yet the
    // call still returns true.
    EXPECT_TRUE(box->SetNewText(std::wstring(14, kA), false, false));
    const auto& columns = State(*box).lines;
    ASSERT_EQ(columns.size(), 3u);
    // The first column starts one line size in from the right edge, 100 - 30 = 70. A fourth would
    // start at -20, left of the box.
    const float expectedX[] = {70, 40, 10};
    for (std::size_t c = 0; c < columns.size(); ++c) {
        SCOPED_TRACE(c);
        ASSERT_EQ(columns[c].size(), 4u);
        EXPECT_EQ(Base(columns[c][0]), CoreMath::Vector2<float>(expectedX[c], 0));
        EXPECT_EQ(Base(columns[c][3]), CoreMath::Vector2<float>(expectedX[c], 60));
    }
    EXPECT_THAT(Log(), ElementsAre(L"textbox: 'box' text overflows boundaries. cutting."));
    // The text as laid out has a line feed at each column break and lacks the cut letters.
    EXPECT_EQ(State(*box).laid_out_text,
              std::wstring(4, kA) + L"\n" + std::wstring(4, kA) + L"\n" + std::wstring(4, kA));
}

TEST_F(VerticalLayoutTest, CharactersTakeTheirVerticalFormAndOrientation) {
    auto box = Column(0, 0);
    const std::wstring text{kComma, kProlongedSoundMark, kSmallA, L'A', L'7'};
    ASSERT_TRUE(box->SetNewText(text, false, false));
    const auto faces = Faces(*box);
    ASSERT_EQ(faces.size(), 5u);
    EXPECT_EQ(faces[0]->GetFaceBuffer().getChar(), kVerticalComma);
    // The replacement reaches the stored text too, not just the face, so later comparisons with
    // the text must use the vertical form.
    EXPECT_EQ(State(*box).text[0], kVerticalComma);
    struct Expect {
        const char* name;
        std::size_t index;
        float rotation;
        bool horizontalAdvance;
    };
    const Expect expects[] = {
        {"prolonged sound mark turned", 1, 90, true},
        {"small a upright", 2, 0, false},
        {"latin capital upright", 3, 0, false},
        {"digit upright", 4, 0, false},
    };
    for (const Expect& e : expects) {
        SCOPED_TRACE(e.name);
        const auto& face = faces[e.index];
        EXPECT_EQ(Rotation(face), e.rotation);
        const Glyph& glyph = face->GetFaceBuffer().getGlyph();
        // The distance down to the next letter. A turned letter lies on its side, so it takes its
        // horizontal advance along the column; an upright one takes the vertical advance. The last
        // letter has no next one: it is measured against itself and not checked.
        const float step = Base(faces[e.index + 1 < faces.size() ? e.index + 1 : e.index]).y - Base(face).y;
        if (e.index + 1 < faces.size()) EXPECT_FLOAT_EQ(step, e.horizontalAdvance ? glyph.advance : glyph.vertAdvance);
    }
    EXPECT_EQ(Formatter::getVerticalOrientation(kProlongedSoundMark), 4);
    EXPECT_EQ(Formatter::getVerticalOrientation(kSmallA), 3);
    // A lone surrogate and a character beyond 16 bits also get a defined answer.
    EXPECT_EQ(Formatter::getVerticalOrientation(0xD800), 2);
    EXPECT_EQ(Formatter::getVerticalOrientation(0x20000), 1);
}

TEST_F(VerticalLayoutTest, TheLineEndRuleSeesThePreviousCharacterInItsVerticalForm) {
    struct Case {
        const char* name;
        wchar_t noEnd;
        std::vector<std::wstring> columns;
    };
    // Three letters and the bracket fill the four places of a column 60 high, so the bracket is
    // the last one that fits and the rule decides whether it may stay there.
    const std::wstring three(3, kA);
    const Case cases[] = {
        {"the horizontal form keeps nothing", kOpenBracket, {three + kVerticalOpenBracket, std::wstring(1, kI)}},
        {"the vertical form keeps the next character",
         kVerticalOpenBracket,
         {three, std::wstring{kVerticalOpenBracket, kI}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto box = Column(0, 60);
        // Must be set before the text, as the rule is applied while the letters are placed. By
        // then the bracket has been replaced by its vertical form, so listing the horizontal one
        // matches nothing.
        State(*box).settings.disallow_end_chars = {c.noEnd};
        ASSERT_TRUE(box->SetNewText(three + kOpenBracket + kI, false, false));
        EXPECT_EQ(Lines(*box), c.columns);
    }
}

TEST_F(VerticalLayoutTest, ALineFeedStartsTheNextColumnAtTheTop) {
    auto box = Column(100, 0);
    ASSERT_TRUE(box->SetNewText(std::wstring{kA, L'\n', kI}, false, false));
    const auto faces = Faces(*box);
    // The line feed keeps a face of its own, which is why the letter after it is at index 2.
    ASSERT_EQ(faces.size(), 3u);
    // One column to the left of the first: 70 - 30 = 40.
    EXPECT_EQ(Base(faces[2]), CoreMath::Vector2<float>(40, 0));
}

TEST_F(VerticalLayoutTest, AlignmentAtTheEndUsesTheCharacterSize) {
    auto box = Column(100, 200);
    State(*box).settings.textAlignment = 2;
    ASSERT_TRUE(box->SetNewText(std::wstring(3, kA), false, false));
    // The last letter's 20 pixels end at the bottom of the box: 200 - 20 = 180.
    EXPECT_FLOAT_EQ(Position(Faces(*box).back()).y, 180.f);
}

}  // namespace
}  // namespace tdl::test
