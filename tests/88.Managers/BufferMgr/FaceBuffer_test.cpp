/*
 * Draws one text character through its face buffer and reads pixels back to check the fill, the
 * gradient, the outline and the cases that draw nothing. The fixture writes a font into the test
 * project, loads it from there and gives font, size and character to the buffer; a test then
 * changes colours or outline before it draws. Sample points are mostly derived from the glyph's
 * rectangle, so they follow the size of the rasterised block.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "80.Obj/Text/Face/NFace.h"
#include "80.Obj/Text/Textbox/sTextbox.h"
#include "88.Managers/ResourceMgrs/FontMgr/Font.h"
#include "88.Managers/ResourceMgrs/FontMgr/FontMgr.h"
#include "88.Managers/ResourceMgrs/Shaders/ProgramDrawing.h"
#include "Platform/Gl/GlErrors.h"
#include "Platform/Gl/GlName.h"
#include "Platform/Gl/RenderState.h"
#include "support/FontFiles.h"
#include "support/SceneFixture.h"

namespace tdl::test {
namespace {

constexpr int kSize = 64;
constexpr char16_t kFullBlock = u'\u2588';
constexpr Rgba kClear{0, 0, 0, 0};

// One character of Sans Mono's full block at 40 px drawn at (10, 10) into a 64 × 64 target
// with y downwards, through a text box state's mask.
class FaceBufferTest : public SceneTest {
protected:
    void SetUp() override {
        gl = GlContext::Shared();
        if (!gl) GTEST_SKIP() << GlContext::WhyUnavailable();
        // A font that cannot be found skips the test with the reason instead of failing it.
        if (const std::string why = MissingTestFont(TestFont::dejaVuSansMono); !why.empty()) GTEST_SKIP() << why;
        SceneTest::SetUp();
        project.Write("Data/Fonts/mono.ttf", ReadTestFont(TestFont::dejaVuSansMono));
        face.GetFaceBuffer().setFont(
            CFontMgr::PooledResource(NFilepath(L"/fonts/mono.ttf"), StreamLifetime::temporary));
        face.GetFaceBuffer().setCharacterSize(40);
        face.GetFaceBuffer().setChar(kFullBlock);
        // Discards errors left by the setup, so the check in TearDown speaks for the test's own
        // drawing.
        platform::gl::DrainGlErrors();
    }
    void TearDown() override {
        if (!gl) return;
        // The runner goes before the check, so errors raised while it is taken down count too.
        runner.reset();
        EXPECT_TRUE(platform::gl::DrainGlErrors().empty());
        platform::gl::DeleteQueuedGlNames();
        SceneTest::TearDown();
    }

    // The outline pass (when asked) and the fill pass; the pixels read, bottom row first.
    platform::Image Drawn(float alpha, bool outline = false) {
        gl->UseWindowTarget(kSize, kSize);
        platform::gl::ClearBound(0, 0, 0, 0);
        // Bottom = 64 and top = 0 make y run downwards. The translation acts on the glyph before
        // the projection does, so its 10 is a distance in pixels.
        const glm::mat4 at =
            glm::translate(glm::ortho(0.f, float(kSize), float(kSize), 0.f, -1.f, 1.f), glm::vec3(10.f, 10.f, 0.f));
        if (outline) face.GetFaceBuffer().RenderOutline(textbox, at, alpha);
        face.GetFaceBuffer().Render(textbox, at, alpha);
        return *gl->ReadPixels();
    }
    // The pixel at (x, y) counted from the top-left.
    static Rgba At(const platform::Image& image, int x, int y) { return Pixel(image, x, kSize - 1 - y); }
    // The block's bitmap: from (10, 10) minus the border, (w - 2) × (h - 2) pixels.
    const CoreMath::Rect<int>& Block() { return face.GetFaceBuffer().getGlyph().texturePixelRect; }

    GlContext* gl = nullptr;
    sTextbox textbox;
    NFace face;
};

TEST_F(FaceBufferTest, AWhiteBlockCoversItsPixels) {
    const platform::Image image = Drawn(1.f);
    // The rectangle includes a border of one pixel on each side and so starts at 9: the middle of
    // the bitmap, 10 + (w - 2) / 2, is 9 + w / 2.
    const int middleX = 9 + Block().width / 2;
    const int middleY = 9 + Block().height / 2;
    EXPECT_EQ(At(image, middleX, middleY), (Rgba{255, 255, 255, 255}));
    EXPECT_EQ(At(image, 5, 5), kClear);
    // With w = 26 the bitmap fills columns 10 to 33 and column 37 is sampled, beyond the border as
    // well.
    EXPECT_EQ(At(image, 9 + Block().width + 2, middleY), kClear);
}

TEST_F(FaceBufferTest, AGradientFillIsItsFirstColourAtTheTopAndItsSecondAtTheBottom) {
    face.GetFaceBuffer().setFillColor(GradientColour({255, 0, 0, 255}, 0.5f, {0, 0, 255, 255}));
    const platform::Image image = Drawn(1.f);
    const int middleX = 9 + Block().width / 2;
    const Rgba top = At(image, middleX, 12);
    // With h = 40 the bitmap fills rows 10 to 47 and row 46 is sampled, one above the last. The
    // ramp need not have reached pure blue there, hence the margin of 40 levels for red and blue.
    const Rgba bottom = At(image, middleX, 9 + Block().height - 3);
    EXPECT_EQ(top, (Rgba{255, 0, 0, 255}));
    EXPECT_LT(bottom[0], 40);
    EXPECT_GT(bottom[2], 215);
}

TEST_F(FaceBufferTest, TheOutlinePassShowsItsColourAtItsOffset) {
    CFaceBuffer& buffer = face.GetFaceBuffer();
    buffer.setOutlineThickness(3);
    buffer.setOutlineColor({0, 255, 0, 255});
    buffer.setOutlineOffset({6, 0});
    const platform::Image image = Drawn(1.f, true);
    const int middleY = 9 + Block().height / 2;
    // The stroke is 6 pixels wide around the block's edge, which the offset moves 6 to the
    // right: the middle of its right side.
    const int strokeMiddle = 10 + (Block().width - 2) + 6;
    EXPECT_EQ(At(image, strokeMiddle, middleY), (Rgba{0, 255, 0, 255}));
    // The fill pass comes after the outline pass, so the block's middle is white whatever the
    // stroke left there.
    EXPECT_EQ(At(image, 9 + Block().width / 2, middleY), (Rgba{255, 255, 255, 255}));
}

TEST_F(FaceBufferTest, NothingIsDrawnAtAlphaZeroNorForBlankCharacters) {
    struct Case {
        const char* name;
        char16_t character;
        float alpha;
    };
    const Case cases[] = {
        {"alpha 0", kFullBlock, 0.f},
        {"character 0", 0, 1.f},
        {"tab", u'\t', 1.f},
        {"line feed", u'\n', 1.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        face.GetFaceBuffer().setChar(c.character);
        const platform::Image image = Drawn(c.alpha);
        // Gathered over the 64 × 64 pixels, so a case that draws something fails once and not up
        // to 4096 times.
        bool blank = true;
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) blank = blank && At(image, x, y) == kClear;
        }
        EXPECT_TRUE(blank);
    }
}

}  // namespace
}  // namespace tdl::test
