#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>

#include "00.Core/CoreHelper.h"
#include "00.Core/VNState/SysVars.h"
#include "87.CmdHandlers/ImageCommandTest.h"
#include "87.CmdHandlers/ScenePixels.h"

namespace tdl::test {
namespace {

// A whole scene drawn by the engine's render step into a 64 x 48 window: a blue background
// and a red image of 8 x 8 pixels at (20, 12).
class ImageSceneTest : public ImageCommandTest {
protected:
    using Pixel = ScenePixel;

    void SetUp() override {
        gl = GlContext::Shared();
        if (!gl) GTEST_SKIP() << GlContext::WhyUnavailable();
        ImageCommandTest::SetUp();
        gl->UseWindowTarget(64, 48);
    }
    void TearDown() override {
        if (!gl) return;
        runner.reset();
        ReleaseSceneGl();
    }

    Pixel At(int x, int y) { return SceneAt(*runner, *gl, x, y); }
    // Runs the fade over its 500 ms (frames of about 17 ms): half way the image's place shows
    // a blend of the two colours in `channel`, at the end `end`; the background stays.
    void ExpectFade(std::shared_ptr<NCommand> CommandTable::*command, const wchar_t* line, std::size_t channel,
                    const Pixel& end) {
        ASSERT_EQ(Execute(command, line), CommandResult::success);
        runner->StepFrames(15);
        const Pixel halfway = At(24, 16);
        EXPECT_GT(halfway[channel], kBlendLow);
        EXPECT_LT(halfway[channel], kBlendHigh);
        EXPECT_TRUE(Near(At(2, 2), kBluePixel));
        runner->StepFrames(30);
        EXPECT_TRUE(Near(At(24, 16), end));
    }
    static bool Near(const Pixel& a, const Pixel& b) { return ScenePixelsNear(a, b, kTolerance); }

    static constexpr int kTolerance = 3;
    static constexpr int kBlendLow = 40;
    static constexpr int kBlendHigh = 215;
    static constexpr std::size_t kRedChannel = 0;
    static constexpr std::size_t kBlueChannel = 2;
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

TEST_F(ImageSceneTest, DrawnNearestFirstWhatLiesBehindStaysHidden) {
    // Both centred on the camera: by camera distance the image, a layer in front, is drawn
    // first, and the background drawn over it afterwards must not cover it.
    Run("bg back full.png\ncg front big.png 28 20 1\n");
    CoreHelper::SysVars().object_sort_by_camera_z.setCurVal(true);
    EXPECT_TRUE(Near(At(32, 24), kRedPixel));
    EXPECT_TRUE(Near(At(2, 2), kBluePixel));
}

TEST_F(ImageSceneTest, AnImageFadesInOverItsBackgroundAndOutAgain) {
    Run("bg back full.png\ncg0 front big.png 20 12 1\n");
    EXPECT_TRUE(Near(At(24, 16), kBluePixel));
    ExpectFade(&CommandTable::fadein, L"fadein front 500", kRedChannel, kRedPixel);
    ExpectFade(&CommandTable::fadeout, L"fadeout front 500", kBlueChannel, kBluePixel);
}

}  // namespace
}  // namespace tdl::test
