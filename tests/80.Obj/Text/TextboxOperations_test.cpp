/*
 * Drives a textbox through alignment, wait icons, letter-by-letter reveal and table text, and
 * checks where its letters and icons land. A test builds a box, often writes straight into its
 * State to set up a situation, then calls one operation and reads the positions or fields back.
 * Nothing here advances time: a reveal in progress is imitated by setting the box's fields by
 * hand.
 */
#include "00.Core/CoreMgrScriptSide.h"
#include "80.Obj/Empty/NEmpty.h"
#include "TextLayoutTest.h"
#include "support/ScopedSide.h"

namespace tdl::test {
namespace {

using testing::Contains;
using testing::HasSubstr;
using testing::IsEmpty;

constexpr wchar_t kFullBlock = 0x2588;

class TextboxOperationsTest : public TextLayoutTest {
protected:
    // A box 200 wide holding a row of full blocks of Sans Mono without bearing that span 120
    // pixels to the right edge of the last one's texture: found among the sizes and counts.
    static std::shared_ptr<NTextbox> Span120() {
        // The first match wins, so the test needs no fixed size whose metrics happen to give 120.
        for (int size = 20; size <= 100; ++size) {
            for (std::size_t count = 2; count <= 12; ++count) {
                auto box = Box(200, 0, L"mono.ttf", size);
                EXPECT_TRUE(box->SetNewText(std::wstring(count, kFullBlock), false, false));
                const auto faces = Faces(*box);
                const float right = Position(faces.back()).x +
                                    static_cast<float>(faces.back()->GetFaceBuffer().getGlyph().texturePixelRect.width);
                // With a bearing the first letter would not sit exactly at the start of the line,
                // and the expected 40, 80 and 0 would be off by it.
                const bool noBearing = faces.front()->GetFaceBuffer().getGlyph().bounds.left == 0;
                if (noBearing && right == 120) return box;
            }
        }
        // The caller asserts on the null before it touches the box.
        return nullptr;
    }
};

TEST_F(TextboxOperationsTest, CentredLinesStartHalfTheirSpanLeftOfTheMiddle) {
    const auto box = Span120();
    ASSERT_TRUE(box);
    // Half of the free room: (200 - 120) / 2 = 40.
    box->SetTextAlignment(1);
    EXPECT_FLOAT_EQ(Position(Faces(*box).front()).x, 40.f);
    // All of the free room: 200 - 120 = 80.
    box->SetTextAlignment(2);
    EXPECT_FLOAT_EQ(Position(Faces(*box).front()).x, 80.f);
    // Back at 0, which shows that a new alignment replaces the earlier shift instead of adding to
    // it.
    box->SetTextAlignment(0);
    EXPECT_FLOAT_EQ(Position(Faces(*box).front()).x, 0.f);
}

TEST_F(TextboxOperationsTest, TheWaitIconFollowsTheTextOrStandsAtItsOffset) {
    auto box = Box(200, 0);
    ASSERT_TRUE(box->SetNewText(L"ab", false, false));
    auto icon = NEmpty::Create(L"");
    // Type 0 with offset (5, 6): the offset counts from the right edge of the last letter's
    // texture and from its base line. The SetTextAlignment calls below are what place the icon.
    State(*box).waitIcons.push_back(WaitIconInfo{0, {5, 6}, icon});
    const auto iconAt = [&] { return icon->GetObjComponent<CTransform>().GetXY(); };

    box->SetTextAlignment(0);
    const auto last = Faces(*box).back();
    const float afterText =
        Position(last).x + static_cast<float>(last->GetFaceBuffer().getGlyph().texturePixelRect.width);
    EXPECT_EQ(iconAt(), CoreMath::Vector2<float>(afterText + 5, Base(last).y + 6));

    box->SetTextAlignment(2);
    // The face fetched before the call is read again, so this holds only if realigning moves the
    // existing faces rather than making new ones.
    EXPECT_FLOAT_EQ(iconAt().x,
                    Position(last).x + static_cast<float>(last->GetFaceBuffer().getGlyph().texturePixelRect.width) + 5)
        << "the icon moves with the line";

    // With type 1 the offset is the position itself, whatever the text does.
    State(*box).waitIcons.front().position_type = 1;
    box->SetTextAlignment(0);
    EXPECT_EQ(iconAt(), CoreMath::Vector2<float>(5, 6));

    State(*box).waitIcons.front().position_type = 3;
    // A position no rule would produce: finding it unchanged shows that an unknown type leaves the
    // icon where it was and only reports a failed check.
    icon->GetObjComponent<CTransform>().SetXY({1, 2});
    box->SetTextAlignment(0);
    EXPECT_EQ(iconAt(), CoreMath::Vector2<float>(1, 2));
    EXPECT_THAT(runner->FailedChecks(), Contains(HasSubstr("invalid position_type: {}")));
}

TEST_F(TextboxOperationsTest, TheRevealGoesOnFromTheLetterItReached) {
    auto box = Box(0, 0);
    ASSERT_TRUE(box->SetNewText(L"abcd", true, false));
    EXPECT_TRUE(box->reveal_pending);
    EXPECT_EQ(box->reveal_start_letter, 0);

    struct Case {
        const char* name;
        bool running;
        int start;
        int revealed;
        int expectedStart;
    };
    // The new start is the old start plus the letters revealed, held to the old text's four
    // letters: 1 + 2 = 3, while 2 + 9 = 11 becomes 4.
    const Case cases[] = {
        {"running: from the letter reached", true, 1, 2, 3},
        {"running past the old text: from its end", true, 2, 9, 4},
        {"finished: only the new text", false, 4, 0, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The append below makes the text six letters long, so each case starts again from four.
        ASSERT_TRUE(box->SetNewText(L"abcd", false, false));
        box->revealing = c.running;
        box->reveal_start_letter = c.start;
        box->letters_revealed = c.revealed;
        ASSERT_TRUE(box->SetText(L"ef", false, true, false));
        EXPECT_EQ(box->reveal_start_letter, c.expectedStart);
        EXPECT_TRUE(box->reveal_pending);
    }
    // Planted so that a change would show: appending nothing must keep it, while replacing the
    // text with nothing must clear it along with the text.
    State(*box).settings.text_overflow_next = L"rest";
    EXPECT_TRUE(box->SetText(L"", false, true, false));
    EXPECT_EQ(State(*box).settings.text_overflow_next, L"rest") << "an empty append changes nothing";
    EXPECT_TRUE(box->SetText(L"", true, false, false));
    EXPECT_TRUE(State(*box).text.empty());
    EXPECT_TRUE(State(*box).settings.text_overflow_next.empty());
}

TEST_F(TextboxOperationsTest, TableRowsAreShownWithTheirEscapes) {
    auto box = Box(0, 0);
    State(*box).settings.table_text_infos = {
        {L"/csv/t.csv", 1}, {L"/csv/t.csv", 2}, {L"/csv/t.csv", 3}, {L"/csv/t.csv", 4}};
    // As stored, the rows hold backslashes: \n becomes a line feed, a doubled backslash becomes
    // one and leaves the n after it alone, and \c, \w and the carriage return vanish. The rows are
    // joined with nothing between them.
    const std::vector<std::wstring> rows = {L"a\\nb", L"x\\\\ny", L"c\\cd\\we\r"};
    struct Table : CoreMgrScriptSide {
        explicit Table(const std::vector<std::wstring>& rows) : rows(rows) {}
        std::optional<tstring> TableRow(const NFilepath&, int row) override {
            // Rows count from 1, so the fourth entry asks past the three rows; it adds no text and
            // logs nothing.
            if (row > static_cast<int>(rows.size())) return std::nullopt;
            return rows[static_cast<std::size_t>(row - 1)];
        }
        const std::vector<std::wstring>& rows;
    } table(rows);
    {
        // The reload has to run inside this block, while the table is in place to answer for the
        // rows.
        const ScopedSide<ScriptSide> scoped(table);
        box->ReloadTableText();
    }
    EXPECT_EQ(State(*box).text, L"a\nbx\\nycde");
    EXPECT_THAT(Log(), IsEmpty());
}

}  // namespace
}  // namespace tdl::test
