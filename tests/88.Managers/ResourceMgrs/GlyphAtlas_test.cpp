/*
 * Checks how the glyph atlas packs pictures into pages, keeps to its budget and brings the
 * pictures to the GPU. The packing and budget tests need no graphics context, because Add only
 * chooses a place and keeps the picture in memory. The texture is made when PageTexture asks for a
 * page, so the other tests need the shared context and skip without one. They read pages back
 * through a framebuffer and compare texels, with pictures whose values show where each texel came
 * from.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "88.Managers/ResourceMgrs/FontMgr/GlyphAtlas.h"
#include "Platform/Gl/Framebuffer.h"
#include "Platform/Gl/GlErrors.h"
#include "Platform/Gl/GlName.h"
#include "Platform/Gl/Texture2D.h"
#include "support/GlContext.h"

namespace tdl::test {
namespace {

using CoreMath::Rect;

// A one-channel picture of that size, every texel `value`.
platform::Image Picture(int width, int height, std::uint8_t value = 200) {
    // The result is dereferenced unchecked, so sizes must be ones FromBytes accepts. The product
    // is computed as int before the cast, which is ample for the sizes used here.
    return *platform::Image::FromBytes(platform::PixelFormat::R8, width, height,
                                       std::vector<std::uint8_t>(static_cast<std::size_t>(width * height), value), 1);
}

struct Size {
    int width;
    int height;
};

TEST(GlyphAtlas, PicturesGoInShelvesWithATransparentTexelBetweenAndAFullPageOpensTheNext) {
    struct Case {
        const char* name;
        std::vector<Size> pictures;
        // Where the last picture goes.
        std::size_t page;
        Rect<int> texels;
    };
    // The expected places follow from the one texel left between pictures. After a 10x12 picture
    // the next in its shelf starts at 10 + 1 = 11, and the next shelf starts at 12 + 1 = 13. After
    // one 1000 wide, a picture 30 wide would end at 1001 + 30 = 1031, past the page's edge, so it
    // goes to the next shelf. Each case starts from an empty atlas, and only the last picture's
    // place is compared.
    const Case cases[] = {
        {"the first at the top-left", {{10, 12}}, 0, {0, 0, 10, 12}},
        {"one of the same height beside it", {{10, 12}, {7, 12}}, 0, {11, 0, 7, 12}},
        {"a little shorter one in the same shelf", {{10, 12}, {7, 10}}, 0, {11, 0, 7, 10}},
        {"a much shorter one in a shelf of its own", {{10, 12}, {7, 6}}, 0, {0, 13, 7, 6}},
        {"a taller one in a shelf below", {{10, 12}, {7, 30}}, 0, {0, 13, 7, 30}},
        {"back to a shelf with room", {{10, 12}, {7, 30}, {5, 12}}, 0, {11, 0, 5, 12}},
        {"a shelf's end: the next shelf", {{1000, 12}, {30, 12}}, 0, {0, 13, 30, 12}},
        {"four that fill a page", {{511, 511}, {511, 511}, {511, 511}, {511, 511}, {10, 10}}, 1, {0, 0, 10, 10}},
        {"a picture too large for a page has one of its own", {{10, 10}, {1100, 20}}, 1, {0, 0, 1100, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GlyphAtlas atlas;
        GlyphAtlas::Place last;
        // value() throws if a picture is refused, so a refusal fails the case here instead of
        // comparing a stale place.
        for (const Size& size : c.pictures) last = atlas.Add(Picture(size.width, size.height)).value();
        EXPECT_EQ(last.page, c.page);
        EXPECT_EQ(last.texels, c.texels);
        const auto page = atlas.PageSize(last.page);
        EXPECT_GE(page.x, c.texels.left + c.texels.width);
        EXPECT_GE(page.y, c.texels.top + c.texels.height);
    }
}

// The pages opened stay within the budget: a picture no page has room for is refused when its
// page would pass the budget, while room left on the pages opened is still taken.
TEST(GlyphAtlas, PicturesThatWouldOpenAPagePastTheBudgetAreRefused) {
    // Widened before the multiplication, so that the product is computed as std::size_t.
    constexpr std::size_t kPage = std::size_t{GlyphAtlas::kPageSize} * GlyphAtlas::kPageSize;
    struct Case {
        const char* name;
        std::size_t budget;
        std::vector<Size> pictures;
        std::vector<bool> added;
        // Counts whole pages, not the pictures on them: a single 10x10 picture already holds kPage
        // texels.
        std::size_t held;
    };
    // A budget of kPage - 1 refuses even a 10x10 picture, since its page counts in full. In the
    // fourth case the first page leaves kPage of the budget, too little for the page 1100x20
    // needs, yet 600x600 still fits on the page already open. In the last case the picture's own
    // page is one texel larger each way, 1101 x 1031, and that is what is added to the first
    // page's kPage.
    const Case cases[] = {
        {"a budget below one page takes nothing", kPage - 1, {{10, 10}}, {false}, 0},
        {"pictures on the pages the budget holds",
         2 * kPage,
         {{511, 511}, {511, 511}, {511, 511}, {511, 511}, {10, 10}},
         {true, true, true, true, true},
         2 * kPage},
        {"a page past the budget",
         2 * kPage,
         {{511, 511}, {511, 511}, {511, 511}, {511, 511}, {10, 10}, {1100, 20}},
         {true, true, true, true, true, false},
         2 * kPage},
        {"a larger page past the budget, then room on a page opened",
         2 * kPage,
         {{10, 10}, {1100, 20}, {600, 600}},
         {true, false, true},
         kPage},
        {"a picture of a page of its own within the budget",
         3 * kPage,
         {{10, 10}, {1100, 1030}},
         {true, true},
         kPage + 1101 * 1031},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GlyphAtlas atlas(c.budget);
        std::vector<bool> added;
        for (const Size& size : c.pictures) {
            // Asked before Add, because adding the picture changes the room that Admits judges.
            const bool admitted = atlas.Admits(size.width, size.height);
            added.push_back(atlas.Add(Picture(size.width, size.height)).has_value());
            EXPECT_EQ(admitted, added.back());
        }
        EXPECT_EQ(added, c.added);
        EXPECT_EQ(atlas.HeldTexels(), c.held);
        EXPECT_LE(atlas.HeldTexels(), c.budget);
    }
}

TEST(GlyphAtlas, APictureWaitsInMemoryUntilItsPageIsDrawnAndLandsAtItsPlace) {
    GlContext* gl = GlContext::Shared();
    if (!gl) GTEST_SKIP() << GlContext::WhyUnavailable();
    // Clears errors left by earlier work, so that the check at the end sees only those raised
    // here.
    platform::gl::DrainGlErrors();
    {
        GlyphAtlas atlas;
        const GlyphAtlas::Place first = atlas.Add(Picture(3, 2, 255)).value();
        const GlyphAtlas::Place second = atlas.Add(Picture(2, 2, 100)).value();
        const platform::Image* waiting = atlas.Waiting(second);
        ASSERT_TRUE(waiting);
        EXPECT_EQ(waiting->Row(0)[0], 100);
        // Asking for the page uploads the pictures waiting for it, both of them here, since they
        // share the page. After that neither waits, and asking again gives the same texture.
        const platform::gl::Texture2D* page = atlas.PageTexture(first.page);
        ASSERT_TRUE(page);
        EXPECT_FALSE(atlas.Waiting(first));
        EXPECT_FALSE(atlas.Waiting(second));
        EXPECT_EQ(atlas.PageTexture(first.page), page);

        // The page's first row: the first picture, the transparent texel, the second, then
        // room not taken yet.
        auto framebuffer = platform::gl::Framebuffer::Create(8, 1);
        framebuffer.AttachColour(*page);
        ASSERT_TRUE(framebuffer.IsComplete());
        const auto row = framebuffer.ReadImage();
        ASSERT_TRUE(row);
        // Three texels of the first picture, the gap, two of the second at 3 + 1 = 4, then two
        // untouched ones that must read as 0.
        const std::uint8_t expected[] = {255, 255, 255, 0, 100, 100, 0, 0};
        // The image read back has four bytes per pixel, and the red one comes first.
        for (int x = 0; x < 8; ++x) EXPECT_EQ(row->Row(0)[x * 4], expected[x]) << x;
        gl->UseWindowTarget(1, 1);
    }
    EXPECT_TRUE(platform::gl::DrainGlErrors().empty());
    // The atlas and the framebuffer went with the block above, so the names they queued can be
    // deleted now, while the context is still there.
    platform::gl::DeleteQueuedGlNames();
}

// A picture whose texels all differ (row and column in the value), so that a texel that
// lands a row or a column off shows.
platform::Image Numbered(int width, int height, std::uint8_t first) {
    // Values differ only while a picture is at most 16 wide and its largest value stays below 256.
    // The largest used below is 40 + 11 * 16 + 4 = 220.
    std::vector<std::uint8_t> bytes;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) bytes.push_back(static_cast<std::uint8_t>(first + y * 16 + x));
    }
    return *platform::Image::FromBytes(platform::PixelFormat::R8, width, height, std::move(bytes), 1);
}

// The red channel of the page's corner of that size, rows from the page's first.
std::vector<std::uint8_t> Corner(const platform::gl::Texture2D& page, int width, int height) {
    auto framebuffer = platform::gl::Framebuffer::Create(width, height);
    framebuffer.AttachColour(page);
    std::vector<std::uint8_t> texels;
    const auto image = framebuffer.ReadImage();
    // A failed read gives an empty vector, which callers have to tell from a picture by its size.
    if (!image) return texels;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) texels.push_back(image->Row(y)[x * 4]);
    }
    return texels;
}

TEST(GlyphAtlas, PicturesThatWaitForTheFirstTextureLandWhereThoseAddedLaterDo) {
    GlContext* gl = GlContext::Shared();
    if (!gl) GTEST_SKIP() << GlContext::WhyUnavailable();
    platform::gl::DrainGlErrors();
    constexpr int kWidth = 20;
    constexpr int kHeight = 20;
    {
        // Beside each other, then one on a shelf of its own below them.
        const auto pictures = [] { return std::vector{Numbered(10, 12, 1), Numbered(5, 12, 40), Numbered(7, 6, 90)}; };
        // The lambda builds new pictures for each atlas, because Add is given them by move. All
        // three wait here until the first PageTexture call, which has to create the texture with
        // them already in place.
        GlyphAtlas together;
        for (platform::Image& picture : pictures()) together.Add(std::move(picture));
        const platform::gl::Texture2D* togetherPage = together.PageTexture(0);
        GlyphAtlas oneByOne;
        for (platform::Image& picture : pictures()) {
            // Here the texture exists after the first picture, so the second and third have to be
            // written into it where it stands.
            oneByOne.Add(std::move(picture));
            ASSERT_TRUE(oneByOne.PageTexture(0));
        }
        ASSERT_TRUE(togetherPage);
        const std::vector<std::uint8_t> expected = Corner(*oneByOne.PageTexture(0), kWidth, kHeight);
        // Has to stop the test on a failed read, because the next check indexes row 13 directly:
        // the first shelf's height of 12 plus the gap.
        ASSERT_EQ(expected.size(), std::size_t{kWidth * kHeight});
        // The third picture's first texel, on the shelf below the first two.
        EXPECT_EQ(expected[13 * kWidth], 90);
        EXPECT_EQ(Corner(*togetherPage, kWidth, kHeight), expected);
        gl->UseWindowTarget(1, 1);
    }
    EXPECT_TRUE(platform::gl::DrainGlErrors().empty());
    platform::gl::DeleteQueuedGlNames();
}

}  // namespace
}  // namespace tdl::test
