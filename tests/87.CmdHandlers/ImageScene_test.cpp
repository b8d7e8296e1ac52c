#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>

#include "87.CmdHandlers/ImageCommandTest.h"
#include "Platform/Gl/GlErrors.h"
#include "Platform/Gl/GlName.h"
#include "Platform/Gl/RenderState.h"
#include "support/GlContext.h"

namespace tdl::test {
namespace {

// A whole scene drawn by the engine's render step into a 64 x 48 window: a blue background
// and a red image of 8 x 8 pixels at (20, 12).
class ImageSceneTest : public ImageCommandTest {
protected:
    using Pixel = std::array<int, 4>;

    void SetUp() override {
        gl = GlContext::Shared();
        if (!gl) GTEST_SKIP() << GlContext::WhyUnavailable();
        ImageCommandTest::SetUp();
        gl->UseWindowTarget(64, 48);
    }
    void TearDown() override {
        if (!gl) return;
        runner.reset();
        platform::gl::SetDepthTest(false);
        platform::gl::DrainGlErrors();
        platform::gl::DeleteQueuedGlNames();
    }

    // The window's pixel at (x, y), y counted from the top.
    Pixel At(int x, int y) {
        runner->Render();
        const auto pixels = gl->ReadPixels();
        if (!pixels) return {};
        const std::uint8_t* p = pixels->Row(pixels->Height() - 1 - y) + x * 4;
        return {p[0], p[1], p[2], p[3]};
    }
    static bool Near(const Pixel& a, const Pixel& b) {
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (std::abs(a[i] - b[i]) > kTolerance) return false;
        }
        return true;
    }

    static constexpr int kTolerance = 3;
    static constexpr Pixel kBluePixel{0, 0, 255, 255};
    static constexpr Pixel kRedPixel{255, 0, 0, 255};
    GlContext* gl = nullptr;
};

TEST_F(ImageSceneTest, AnImageShowsOverItsBackgroundOnlyOnceItIsOpaque) {
    Run("bg back full.png\ncg0 front big.png 20 12 1\n");
    EXPECT_TRUE(Near(At(2, 2), kBluePixel));
    EXPECT_TRUE(Near(At(24, 16), kBluePixel));
    Run("bg back full.png\ncg front big.png 20 12 1\n");
    EXPECT_TRUE(Near(At(24, 16), kRedPixel));
    EXPECT_TRUE(Near(At(2, 2), kBluePixel));
    EXPECT_TRUE(Near(At(30, 16), kBluePixel));
}

}  // namespace
}  // namespace tdl::test
