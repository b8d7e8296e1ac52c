#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include <fmt/xchar.h>

#include "88.Managers/ResourceMgrs/00/NStream.h"
#include "FontTestBase.h"
#include "Platform/Media/Image.h"

namespace tdl::test {
namespace {

using testing::HasSubstr;

constexpr std::uint32_t kSize = 32;
constexpr char32_t kFullBlock = U'\u2588';

class FontTest : public FontTestBase {};

TEST_F(FontTest, BlankHasAdvancesOnlyAndBoldAddsOnePixelToBoth) {
    auto font = Sans();
    ASSERT_TRUE(font);
    const Glyph& plain = font->getGlyph(U' ', kSize, false, 0);
    const Glyph& bold = font->getGlyph(U' ', kSize, true, 0);
    EXPECT_EQ(plain.border, 0);
    EXPECT_FALSE(plain.texture);
    EXPECT_EQ(plain.bounds, CoreMath::Rect<float>());
    EXPECT_EQ(plain.texturePixelRect, CoreMath::Rect<int>());
    EXPECT_GT(plain.advance, 0.f);
    EXPECT_GT(plain.vertAdvance, 0.f);
    EXPECT_FLOAT_EQ(bold.advance, plain.advance + 1);
    EXPECT_FLOAT_EQ(bold.vertAdvance, plain.vertAdvance + 1);
}

// The full block has no bearing and covers its whole cell: its texture is the bitmap with a
// transparent ring of one pixel and full coverage inside.
TEST_F(FontTest, GlyphTextureIsTheBitmapWithABorderOfOnePixel) {
    auto font = Mono();
    ASSERT_TRUE(font);
    const Glyph& block = font->getGlyph(kFullBlock, kSize, false, 0);
    ASSERT_TRUE(block.texture);
    const auto size = block.texture->getTextureSize();
    EXPECT_EQ(block.border, 1);
    EXPECT_EQ(block.texturePixelRect, CoreMath::Rect<int>(1, 1, size.x, size.y));
    EXPECT_EQ(block.uvRect, CoreMath::Rect<float>(0, 0, 1, 1));
    EXPECT_FLOAT_EQ(block.bounds.left, 0.f);
    EXPECT_FLOAT_EQ(block.bounds.width, static_cast<float>(size.x));
    EXPECT_FLOAT_EQ(block.bounds.height, static_cast<float>(size.y));
    const platform::Image* image = block.texture->GetImageData();
    ASSERT_TRUE(image);
    ASSERT_EQ(image->Format(), platform::PixelFormat::R8);
    // The ring is empty; inside, the block covers every pixel (its outermost rows and columns may
    // be partly covered where the outline falls between pixels).
    for (int y = 0; y < size.y; ++y) {
        for (int x = 0; x < size.x; ++x) {
            const bool ring = x == 0 || y == 0 || x == size.x - 1 || y == size.y - 1;
            const bool inner = x > 1 && x < size.x - 2 && y > 1 && y < size.y - 2;
            if (ring) EXPECT_EQ(image->Row(y)[x], 0) << x << "," << y;
            if (inner) EXPECT_EQ(image->Row(y)[x], 255) << x << "," << y;
        }
    }
}

TEST_F(FontTest, OutlinedGlyphIsCachedApartAndItsBoundsGrowByTwiceTheThickness) {
    auto font = Sans();
    ASSERT_TRUE(font);
    const Glyph& fill = font->getGlyph(U'A', kSize, false, 0);
    const Glyph& outline = font->getGlyph(U'A', kSize, false, 1.5f);
    ASSERT_NE(&fill, &outline);
    ASSERT_TRUE(outline.texture);
    EXPECT_GT(outline.texturePixelRect.width, fill.texturePixelRect.width);
    EXPECT_FLOAT_EQ(outline.bounds.width, static_cast<float>(outline.texturePixelRect.width) + 3);
    EXPECT_FLOAT_EQ(outline.bounds.height, static_cast<float>(outline.texturePixelRect.height) + 3);
    EXPECT_EQ(&font->getGlyph(U'A', kSize, false, 0), &fill);
}

TEST_F(FontTest, CharactersTheFaceLacksShareGlyphZero) {
    auto font = Sans();
    ASSERT_TRUE(font);
    const Glyph& first = font->getGlyph(0x10FFFD, kSize, false, 0);
    EXPECT_EQ(&font->getGlyph(0x10FFFC, kSize, false, 0), &first);
    EXPECT_NE(&font->getGlyph(0x10FFFC, kSize + 1, false, 0), &first);
    EXPECT_NE(&font->getGlyph(0x10FFFC, kSize, true, 0), &first);
}

// Code points past Unicode reach the bits that tell bold and outlined glyphs apart in the
// cache's keys: such a character must still be a missing one, not bold "A".
TEST_F(FontTest, ACodePointPastUnicodeIsMissingAndNoOtherCharacter) {
    auto font = Sans();
    ASSERT_TRUE(font);
    const Glyph& boldA = font->getGlyph(U'A', kSize, true, 0);
    const Glyph& missing = font->getGlyph(0x10FFFD, kSize, false, 0);
    EXPECT_EQ(&font->getGlyph(0x80000041, kSize, false, 0), &missing);
    EXPECT_EQ(&font->getGlyph(U'A', kSize, true, 0), &boldA);
}

TEST_F(FontTest, SizesOutsideTheRenderedRangeGiveEmptyGlyphsAndNoMetrics) {
    auto font = Sans();
    ASSERT_TRUE(font);
    for (std::uint32_t size : {0u, Font::kMaxCharacterSize + 1, 4294967291u}) {
        SCOPED_TRACE(size);
        const Glyph& glyph = font->getGlyph(U'A', size, false, 0);
        EXPECT_FALSE(glyph.texture);
        EXPECT_EQ(glyph.advance, 0.f);
        EXPECT_EQ(font->getLineHeight(size), 0.f);
    }
    EXPECT_TRUE(font->getGlyph(U'A', Font::kMaxCharacterSize, false, 0).texture);
}

// Glyphs no screen could show are refused before they are rendered, with one line naming the
// font, and kept empty. The first font is a find of the font fuzzer whose "g" measures
// 23168 x 31974 pixels at size 24: rendering it took 1.5 GB. An outline far thicker than
// the size, or of no finite thickness, grows a glyph as much.
TEST_F(FontTest, GlyphsLargerThanAnyScreenAreRefusedWithOneLine) {
    std::ifstream in(std::string(TDL_SOURCE_DIR) + "/fuzz/corpus/font/glyph-g-23168x31974-at-24.ttf", std::ios::binary);
    project.Write("Data/Fonts/huge.ttf", std::string(std::istreambuf_iterator<char>(in), {}));
    auto huge = Get(L"/fonts/huge.ttf");
    auto sans = Sans();
    ASSERT_TRUE(huge && sans);
    const float unbounded = std::numeric_limits<float>::infinity();
    const float thick = 1000;
    const int filled = sans->getGlyph(U'A', 24, false, 0).texturePixelRect.width - 2;
    const struct {
        const char* name;
        Font& font;
        float thickness;
        std::wstring line;
    } cases[] = {
        {"an outline of 23168 x 31974 pixels", *huge, 0,
         L"glyph too large: /fonts/huge.ttf (U+0067 at size 24: 23168x31974 pixels)\n"},
        {"a stroke far thicker than the size", *sans, thick,
         fmt::format(L"glyph too large: /fonts/sans.ttf (U+0041 at size 24: {}x", filled + 2000)},
        {"a stroke of no finite thickness", *sans, unbounded,
         L"glyph too large: /fonts/sans.ttf (U+0041 at size 24: infxinf pixels)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::uint32_t character = &c.font == huge.get() ? U'g' : U'A';
        const Glyph& glyph = c.font.getGlyph(character, 24, false, c.thickness);
        EXPECT_FALSE(glyph.texture);
        EXPECT_EQ(glyph.advance, 0.f);
        const std::wstring logged = Logged();
        EXPECT_EQ(logged.rfind(c.line, 0), 0u) << logged;
        EXPECT_EQ(&c.font.getGlyph(character, 24, false, c.thickness), &glyph);
        EXPECT_EQ(Logged(), L"") << "refused once";
    }
    EXPECT_TRUE(sans->getGlyph(U'A', 24, false, 8).texture) << "an outline of a third of the size is drawn";
    EXPECT_TRUE(sans->getGlyph(U'A', Font::kMaxCharacterSize, true, 0).texture);
    EXPECT_EQ(Logged(), L"");
}

// A font whose glyphs are each within bounds can still ask for more pictures than a game can
// hold: DejaVu Sans told it has 300 units per em draws its letters almost seven times their
// size. The atlas's budget bounds them all: the glyphs past it keep their advances and draw
// blank, and one line says so for the font.
TEST_F(FontTest, GlyphsPastTheAtlasBudgetDrawBlankAndOneLineSaysSo) {
    constexpr std::size_t kBudget = std::size_t{4} << 20;
    Font font(kBudget);
    ASSERT_TRUE(font.loadFromStream(
        NStream::Create(NFilepath(L"/fonts/wide.ttf"), WithUnitsPerEm(ReadTestFont(TestFont::dejaVuSans), 300))));
    const std::u32string letters = U"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    int drawn = 0;
    int blank = 0;
    for (std::uint32_t size : {40u, 39u, 38u, 37u}) {
        for (char32_t letter : letters) {
            const Glyph& glyph = font.getGlyph(letter, size, false, 0);
            EXPECT_GT(glyph.advance, 0.f);
            if (glyph.texture) {
                ++drawn;
            } else {
                ++blank;
                EXPECT_EQ(glyph.texturePixelRect, CoreMath::Rect<int>());
            }
        }
    }
    EXPECT_GT(drawn, 0);
    EXPECT_GT(blank, 0);
    EXPECT_LE(font.getGlyphTexels(), kBudget);
    const std::wstring logged = Logged();
    EXPECT_EQ(logged.rfind(L"glyph memory of /fonts/wide.ttf full (", 0), 0u) << logged;
    EXPECT_THAT(logged, HasSubstr(L" bytes): U+"));
    EXPECT_THAT(logged, HasSubstr(L"and the glyphs after it that need more room are drawn blank\n"));
    EXPECT_EQ(logged.find(L"glyph memory", 1), std::wstring::npos) << "once for the font";
}

// IPAGothic has no glyphs at the vertical presentation forms: a form is drawn from the glyph
// of its written character, 、 and 。 in the top right of the cell where the written ones sit
// bottom left, brackets turned a quarter clockwise into the lower half of the cell.
TEST_F(FontTest, VerticalFormsTheFaceLacksAreDrawnFromTheWrittenCharacter) {
    auto gothic = Gothic();
    auto sans = Sans();
    ASSERT_TRUE(gothic && sans);
    constexpr std::uint32_t kSize40 = 40;
    // The glyph's pixels, rows top first.
    const auto pixelsOf = [](const Glyph& glyph) {
        const platform::Image* image = glyph.texture ? glyph.texture->GetImageData() : nullptr;
        std::vector<std::vector<std::uint8_t>> rows;
        if (!image) return rows;
        for (int y = 0; y < image->Height(); ++y) rows.emplace_back(image->Row(y), image->Row(y) + image->Width());
        return rows;
    };
    const struct {
        const char* name;
        std::uint32_t written;
        std::uint32_t form;
        bool turned;
    } cases[] = {
        {"comma", 0x3001, 0xFE11, false},
        {"full stop", 0x3002, 0xFE12, false},
        {"corner bracket", 0x300C, 0xFE41, true},
        {"parenthesis", U'(', 0xFE35, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Glyph& written = gothic->getGlyph(c.written, kSize40, false, 0);
        const Glyph& form = gothic->getGlyph(c.form, kSize40, false, 0);
        ASSERT_TRUE(written.texture && form.texture);
        const auto writtenPixels = pixelsOf(written);
        const auto formPixels = pixelsOf(form);
        ASSERT_FALSE(formPixels.empty());
        const float width = static_cast<float>(form.texturePixelRect.width - 2);
        const float height = static_cast<float>(form.texturePixelRect.height - 2);
        if (!c.turned) {
            EXPECT_EQ(formPixels, writtenPixels);
            EXPECT_LE(written.vertBounds.left + width, 0.f) << "written: left of the column's middle";
            EXPECT_GE(form.vertBounds.left, 0.f) << "the form: right of it";
            EXPECT_GE(written.vertBounds.top, written.vertAdvance / 2) << "written: in the lower half";
            EXPECT_LE(form.vertBounds.top + height, form.vertAdvance / 2) << "the form: in the upper half";
            EXPECT_EQ(form.vertAdvance, written.vertAdvance);
            continue;
        }
        ASSERT_EQ(formPixels.size(), writtenPixels.front().size());
        ASSERT_EQ(formPixels.front().size(), writtenPixels.size());
        const std::size_t rows = writtenPixels.size();
        for (std::size_t y = 0; y < formPixels.size(); ++y) {
            for (std::size_t x = 0; x < formPixels[y].size(); ++x) {
                ASSERT_EQ(formPixels[y][x], writtenPixels[rows - 1 - x][y]) << x << "," << y;
            }
        }
        EXPECT_EQ(form.vertAdvance, written.advance) << "as long as the written one is wide";
    }
    // The turned bracket stands where the next character follows it: low in its cell.
    const Glyph& bracket = gothic->getGlyph(0xFE41, kSize40, false, 0);
    EXPECT_GE(bracket.vertBounds.top, bracket.vertAdvance / 2);
    // A face without the written character shows the form missing, as any other.
    EXPECT_EQ(&sans->getGlyph(0xFE11, kSize40, false, 0), &sans->getGlyph(0x10FFFD, kSize40, false, 0));
    EXPECT_EQ(Logged(), L"");
}

TEST_F(FontTest, KerningAppliesOnlyBetweenTwoCharactersOfAKerningFaceAtAUsableSize) {
    auto sans = Sans();
    auto gothic = Gothic();
    ASSERT_TRUE(sans && gothic);
    EXPECT_LT(sans->getKerningOffset(U'A', U'V', kSize).x, 0.f);
    struct Case {
        const char* name;
        Font* font;
        std::uint32_t first;
        std::uint32_t second;
        std::uint32_t size;
    };
    const Case none[] = {
        {"first is 0", sans.get(), 0, U'V', kSize},
        {"second is 0", sans.get(), U'A', 0, kSize},
        {"face without kerning", gothic.get(), U'A', U'V', kSize},
        {"size the face cannot take", sans.get(), U'A', U'V', 0},
    };
    for (const Case& c : none) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.font->getKerningOffset(c.first, c.second, c.size), CoreMath::Vector2<float>(0, 0));
    }
}

// A font remembers the kerning it was asked for: each pair at each size keeps its own answer,
// whichever was asked first. Two fonts of one file asked in opposite orders must agree.
TEST_F(FontTest, KerningAskedAgainAnswersAsTheFirstTimeForEachPairAndSize) {
    auto forwards = Get(L"/fonts/sans.ttf", StreamLifetime::dont_cache);
    auto backwards = Get(L"/fonts/sans.ttf", StreamLifetime::dont_cache);
    ASSERT_TRUE(forwards && backwards && forwards != backwards);
    struct Ask {
        char32_t first;
        char32_t second;
        std::uint32_t size;
    };
    const Ask asks[] = {{U'A', U'V', 12}, {U'A', U'V', 40}, {U'V', U'A', 40}, {U'T', U'o', 40},
                        {U'A', U'A', 40}, {U'L', U'T', 12}, {U'A', U'V', 12}, {U'T', U'o', 12}};
    std::vector<CoreMath::Vector2<float>> forwardAnswers;
    for (const Ask& ask : asks) forwardAnswers.push_back(forwards->getKerningOffset(ask.first, ask.second, ask.size));
    EXPECT_NE(forwardAnswers[0], forwardAnswers[1]) << "the size counts";
    EXPECT_NE(forwardAnswers[1], forwardAnswers[4]) << "the pair counts";
    for (std::size_t i = std::size(asks); i-- > 0;) {
        const Ask& ask = asks[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(backwards->getKerningOffset(ask.first, ask.second, ask.size), forwardAnswers[i]);
        EXPECT_EQ(forwards->getKerningOffset(ask.first, ask.second, ask.size), forwardAnswers[i]);
    }
}

TEST_F(FontTest, MetricsAndVerticalSupport) {
    auto sans = Sans();
    auto gothic = Gothic();
    ASSERT_TRUE(sans && gothic);
    EXPECT_GT(sans->getLineHeight(kSize), static_cast<float>(kSize));
    EXPECT_GT(sans->getUnderlineOffset(kSize), 0.f);
    EXPECT_GT(sans->getUnderlineHeight(kSize), 0.f);
    EXPECT_FALSE(sans->getFontSupportsVertical());
    EXPECT_TRUE(gothic->getFontSupportsVertical());
    EXPECT_EQ(gothic->getFilepath().GetText(), L"/fonts/gothic.ttf");
}

TEST_F(FontTest, AFontWithoutAFaceReportsItsChecksAndAnswersNothing) {
    Font empty;
    EXPECT_FALSE(empty.getGlyph(U'A', kSize, false, 0).texture);
    EXPECT_TRUE(capture.ReportedCheck(L"m_face != nullptr", L"getGlyph"));
    EXPECT_FALSE(empty.getFontSupportsVertical());
    EXPECT_TRUE(capture.ReportedCheck(L"m_face", L"getFontSupportsVertical"));
    EXPECT_EQ(empty.getLineHeight(kSize), 0.f);
    EXPECT_EQ(empty.getUnderlineOffset(kSize), 0.f);
    EXPECT_EQ(empty.getKerningOffset(U'A', U'V', kSize), CoreMath::Vector2<float>(0, 0));
    EXPECT_FALSE(empty.loadFromStream(nullptr));
    EXPECT_TRUE(capture.ReportedCheck(L"stream_", L"loadFromStream"));
}

TEST_F(FontTest, FilesThatAreNoUsableFontFailWithTheirCause) {
    project.Write("Data/Fonts/text.ttf", "this is no font");
    project.Write("Data/Fonts/nomap.ttf", WithoutUnicodeMap(ReadTestFont(TestFont::dejaVuSans)));
    struct Case {
        const char* name;
        const wchar_t* path;
        std::wstring cause;
        const wchar_t* why;
    };
    const Case cases[] = {
        {"missing file", L"/fonts/missing.ttf", L"", L"the file is missing"},
        {"not a font", L"/fonts/text.ttf", L"Failed to load font from memory (failed to create the font face)\n",
         L"the file is corrupt"},
        {"no Unicode map", L"/fonts/nomap.ttf",
         L"Failed to load font from memory (failed to set the Unicode character set)\n", L"the file is corrupt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(Get(c.path));
        const std::wstring logged = Logged();
        EXPECT_THAT(logged, HasSubstr(c.cause + L"failed to load: '" + c.path + L"': " + c.why));
    }
    Fonts().printPool();
    EXPECT_EQ(Logged(), L"[ResourcePool::printPool] pool empty\n");
}

}  // namespace
}  // namespace tdl::test
