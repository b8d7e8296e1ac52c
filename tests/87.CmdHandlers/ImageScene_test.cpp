#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>
#include <vector>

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

// A zoom grows the 8 x 8 image at (20, 12) about its centre, to (16, 8) .. (32, 24); with
// its pivot moved to its top-left corner, from there, to (20, 12) .. (36, 28). A background
// stretches its 4 x 2 picture over the whole game.
TEST_F(ImageSceneTest, AZoomGrowsAboutTheCentreUnlessTheOriginMovedAndABackgroundFillsTheGame) {
    struct Case {
        const char* name;
        std::string lines;
        std::vector<std::array<int, 2>> red;
        std::vector<std::array<int, 2>> blue;
    };
    const Case cases[] = {
        {"AboutTheCentre", "zoom front 200%\n", {{17, 9}, {31, 23}}, {{15, 16}, {33, 16}, {24, 25}}},
        {"FromTheTopLeftCorner", "origin front 0 0\nzoom front 200%\n", {{21, 13}, {35, 27}}, {{19, 16}, {37, 16}}},
        {"NoZoom", "", {{20, 12}, {27, 19}}, {{19, 12}, {28, 12}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Run("bg back b.png\ncg front big.png 20 12 1\n" + c.lines);
        runner->StepFrames(2);
        for (const auto& [x, y] : c.red) EXPECT_TRUE(Near(At(x, y), kRedPixel)) << x << " " << y;
        for (const auto& [x, y] : c.blue) EXPECT_TRUE(Near(At(x, y), kBluePixel)) << x << " " << y;
        EXPECT_TRUE(Near(At(0, 0), kBluePixel));
        EXPECT_TRUE(Near(At(63, 47), kBluePixel));
    }
}

TEST_F(ImageSceneTest, AnImageFadesInOverItsBackgroundAndOutAgain) {
    Run("bg back full.png\ncg0 front big.png 20 12 1\n");
    EXPECT_TRUE(Near(At(24, 16), kBluePixel));
    ExpectFade(&CommandTable::fadein, L"fadein front 500", kRedChannel, kRedPixel);
    ExpectFade(&CommandTable::fadeout, L"fadeout front 500", kBlueChannel, kBluePixel);
}

// What a picture pixel of colour `rgb` and alpha `alpha` shows over the blue background.
ScenePixel OverBlue(std::array<int, 3> rgb, int alpha) {
    const auto over = [alpha](int source, int below) { return (source * alpha + below * (255 - alpha) + 127) / 255; };
    return {over(rgb[0], 0), over(rgb[1], 0), over(rgb[2], 255), 255};
}

// `samples` of one pixel, repeated over an 8 x 8 picture.
template <class Sample>
std::vector<Sample> EightByEight(std::vector<Sample> samples) {
    std::vector<Sample> picture;
    for (int i = 0; i < 64; ++i) picture.insert(picture.end(), samples.begin(), samples.end());
    return picture;
}

// Each colour type of PNG, at 8 and at 16 bits, shows the colour and the alpha it holds:
// grey as grey, and a grey picture's alpha as alpha.
TEST_F(ImageSceneTest, EveryKindOfPngShowsTheColourAndAlphaItHolds) {
    const struct {
        const char* name;
        std::string file;
        Pixel shown;
    } cases[] = {
        {"grey", Png8(8, 8, 1, EightByEight<std::uint8_t>({224})), OverBlue({224, 224, 224}, 255)},
        {"grey and alpha", Png8(8, 8, 2, EightByEight<std::uint8_t>({224, 128})), OverBlue({224, 224, 224}, 128)},
        {"colour", Png8(8, 8, 3, EightByEight<std::uint8_t>({200, 100, 50})), OverBlue({200, 100, 50}, 255)},
        {"colour and alpha", Png8(8, 8, 4, EightByEight<std::uint8_t>({200, 100, 50, 128})),
         OverBlue({200, 100, 50}, 128)},
        {"palette", PngPalette(8, 8, {{30, 160, 90, 255}}, std::vector<std::uint8_t>(64, 0)),
         OverBlue({30, 160, 90}, 255)},
        {"palette with alpha", PngPalette(8, 8, {{0, 0, 0, 0}, {30, 160, 90, 128}}, std::vector<std::uint8_t>(64, 1)),
         OverBlue({30, 160, 90}, 128)},
        {"grey 16", Png16(8, 8, 1, EightByEight<std::uint16_t>({0xE0E0})), OverBlue({224, 224, 224}, 255)},
        {"grey and alpha 16", Png16(8, 8, 2, EightByEight<std::uint16_t>({0xE0E0, 0x8080})),
         OverBlue({224, 224, 224}, 128)},
        {"colour 16", Png16(8, 8, 3, EightByEight<std::uint16_t>({0xC8C8, 0x6464, 0x3232})),
         OverBlue({200, 100, 50}, 255)},
        {"colour and alpha 16", Png16(8, 8, 4, EightByEight<std::uint16_t>({0xC8C8, 0x6464, 0x3232, 0x8080})),
         OverBlue({200, 100, 50}, 128)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        project.Write("Data/Images/kind.png", c.file);
        Run("bg back full.png\ncg front kind.png 20 12 1\n");
        const Pixel shown = At(24, 16);
        EXPECT_TRUE(ScenePixelsNear(shown, c.shown, kTolerance))
            << shown[0] << "," << shown[1] << "," << shown[2] << "," << shown[3];
        EXPECT_TRUE(Near(At(2, 2), kBluePixel));
    }
}

// Masks read grey pictures as their grey and their alpha: a fade's mask its red, which is
// the grey; an alpha mask its alpha. Each mask is clear on its left half, and so the image
// shows there first (the fade) or only there (the alpha mask, opaque on its right half).
TEST_F(ImageSceneTest, GreyMasksMaskByTheirGreyAndByTheirAlpha) {
    std::vector<std::uint8_t> rule, stencil;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            rule.push_back(x < 4 ? 0 : 255);
            stencil.insert(stencil.end(), {255, static_cast<std::uint8_t>(x < 4 ? 0 : 255)});
        }
    }
    project.Write("Data/Images/rule.png", Png8(8, 8, 1, rule));
    project.Write("Data/Images/stencil.png", Png8(8, 8, 2, stencil));

    Run("bg back full.png\ncg0 front big.png 20 12 1\n");
    ASSERT_EQ(Execute(&CommandTable::fadein, L"fadein front 500 rule.png"), CommandResult::success);
    runner->StepFrames(15);
    EXPECT_TRUE(Near(At(21, 16), kRedPixel)) << "the rule's black half is passed";
    EXPECT_TRUE(Near(At(26, 16), kBluePixel)) << "its white half not yet";

    Run("bg back full.png\nmask m stencil.png 20 12 1\ncg front big.png 20 12 1\napplyMask2 front m\n");
    EXPECT_TRUE(Near(At(21, 16), kRedPixel)) << "shown where the mask is transparent";
    EXPECT_TRUE(Near(At(26, 16), kBluePixel)) << "hidden where it is opaque";
}

}  // namespace
}  // namespace tdl::test
