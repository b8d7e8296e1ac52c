#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "87.CmdHandlers/ScenePixels.h"
#include "88.Managers/ParserMgr/ParserTestBase.h"
#include "88.Managers/ResourceMgrs/00/NStream.h"
#include "88.Managers/ResourceMgrs/FontMgr/Font.h"
#include "88.Managers/ResourceMgrs/FontMgr/Glyph.h"
#include "89.Misc/HelperUtf8.h"
#include "support/FontFiles.h"

namespace tdl::test {
namespace {

// The game's size: the window shows it pixel for pixel.
constexpr int kWidth = 64;
constexpr int kHeight = 48;
constexpr int kSize = 20;
// Where the text object stands.
constexpr int kTextX = 20;
constexpr int kTextY = 2;
constexpr wchar_t kMouth = 0x53E3;  // 口, which fills its cell

// Which pixels are lit, rows top first, cut to the box around them; empty when none is.
struct LitPixels {
    int left = 0;
    int top = 0;
    std::vector<std::vector<bool>> rows;

    int Width() const { return rows.empty() ? 0 : static_cast<int>(rows.front().size()); }
    int Height() const { return static_cast<int>(rows.size()); }
};

// `lit(x, y)` over a width x height area, cut to the box around the lit pixels.
template <class IsLit>
LitPixels CutToLit(int width, int height, IsLit lit) {
    int left = width, top = height, right = -1, bottom = -1;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (!lit(x, y)) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    LitPixels cut{left, top, {}};
    for (int y = top; y <= bottom; ++y) {
        auto& row = cut.rows.emplace_back();
        for (int x = left; x <= right; ++x) row.push_back(lit(x, y));
    }
    return cut;
}

// The glyph's own pixels, turned a quarter clockwise when asked.
LitPixels GlyphPixels(const Glyph& glyph, bool turned) {
    const platform::Image* image = glyph.texture ? glyph.texture->GetImageData() : nullptr;
    if (!image) return {};
    const int width = image->Width();
    const int height = image->Height();
    const auto lit = [&](int x, int y) { return image->Row(y)[x] >= 128; };
    if (!turned) return CutToLit(width, height, lit);
    return CutToLit(height, width, [&](int x, int y) { return lit(y, height - 1 - x); });
}

// Vertical text of IPAGothic at 20 px drawn by the engine into its 64 x 48 window. The font
// has no glyphs at the vertical forms of punctuation and brackets, which vertical text shows.
class VerticalTextSceneTest : public ParserTestBase {
protected:
    void SetUp() override {
        if (const std::string why = PrepareGothicDrawing(project, gl, kWidth, kHeight); !why.empty()) {
            GTEST_SKIP() << why;
        }
        ASSERT_TRUE(
            font.loadFromStream(NStream::Create(NFilepath(L"/fonts/gothic.ttf"), ReadTestFont(TestFont::ipaGothic))));
    }
    void TearDown() override {
        if (!gl) return;
        runner.reset();
        ReleaseSceneGl();
    }

    // What is drawn of the second character of a column that 口 starts: its lit pixels, and
    // its glyph cell (the top, and the column's middle) found from where 口 is drawn. 口's
    // bitmap lies one pixel inside its quad, which the layout places at the pen plus the
    // glyph's vertical bearings; the next cell starts its vertical advance further down.
    struct Second {
        LitPixels shown;
        int cellTop = 0;
        int middle = 0;
    };
    Second Draw(wchar_t second) {
        runner.reset();
        StartMain(fmt::format("text t {} {} 1 gothic.ttf {} vertical \"{}\"\n", kTextX, kTextY, kSize,
                              NHelper::wideToUtf8(std::wstring{kMouth, second})))
            .RunUntilIdle();
        runner->Render();
        const auto pixels = gl->ReadPixels();
        const auto lit = [&](int x, int y) {
            const std::uint8_t* pixel = pixels->Row(kHeight - 1 - y) + x * 4;
            return *std::max_element(pixel, pixel + 3) >= 128;
        };
        const Glyph& mouth = Reference(kMouth);
        const int mouthHeight = GlyphPixels(mouth, false).Height();
        const LitPixels top = CutToLit(kWidth, kHeight, lit);
        const LitPixels drawnMouth =
            CutToLit(kWidth, kHeight, [&](int x, int y) { return lit(x, y) && y < top.top + mouthHeight; });
        Second drawn;
        drawn.cellTop =
            drawnMouth.top - 1 - static_cast<int>(mouth.vertBounds.top) + static_cast<int>(mouth.vertAdvance);
        drawn.middle = drawnMouth.left - 1 - static_cast<int>(mouth.vertBounds.left);
        drawn.shown = CutToLit(kWidth, kHeight, [&](int x, int y) { return lit(x, y) && y >= drawn.cellTop; });
        return drawn;
    }

    // The character's glyph as IPAGothic renders it at the size, its picture not yet drawn.
    const Glyph& Reference(char32_t character) {
        return font.getGlyph(character, static_cast<std::uint32_t>(kSize), false, 0);
    }

    GlContext* gl = nullptr;
    Font font;
};

// 、 and 。 show their own glyphs, moved to the top right of their cell as their vertical
// forms sit; brackets show theirs turned a quarter clockwise, low in the cell, where the
// character after them follows. No missing-glyph box is drawn.
TEST_F(VerticalTextSceneTest, FormsTheFontLacksShowTheWrittenGlyphInTheFormsPlace) {
    const struct {
        const char* name;
        wchar_t written;
        bool turned;
        bool upperHalf;
        bool rightHalf;
    } cases[] = {
        {"comma", 0x3001, false, true, true},
        {"full stop", 0x3002, false, true, true},
        {"opening corner bracket", 0x300C, true, false, false},
        {"closing corner bracket", 0x300D, true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Second drawn = Draw(c.written);
        const LitPixels& shown = drawn.shown;
        const LitPixels glyph = GlyphPixels(Reference(c.written), c.turned);
        ASSERT_GT(glyph.Height(), 0);
        EXPECT_EQ(shown.rows, glyph.rows) << "the written character's glyph";
        const int half = kSize / 2;
        const int bottom = shown.top + shown.Height();
        EXPECT_GE(shown.top, drawn.cellTop);
        EXPECT_LE(bottom, drawn.cellTop + kSize);
        if (c.upperHalf) {
            EXPECT_LE(bottom, drawn.cellTop + half) << "in the upper half of the cell";
        } else {
            EXPECT_GE(shown.top, drawn.cellTop + half) << "in the lower half of the cell";
        }
        if (c.rightHalf) EXPECT_GE(shown.left, drawn.middle) << "right of the column's middle";
    }
}

}  // namespace
}  // namespace tdl::test
