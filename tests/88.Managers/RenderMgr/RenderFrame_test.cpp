/*
 * Renders frames into a window target of a chosen size and compares the pixels that arrive there.
 * A frame clears the window, then shows the game picture, scaled and centred, over a square in the
 * "clear" colour; probe objects draw the scene and post shaders may change the result. Most tests
 * set the sizes first, which also makes the render targets, then render and read back. The rest
 * check the fitting arithmetic, the blend and depth state sent to GL, the handling of GL errors
 * and how post shaders are replaced, dropped and finished.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <GLES3/gl3.h>

#include <algorithm>
#include <array>
#include <glm/gtc/matrix_transform.hpp>
#include <optional>

#include "00.Core/CoreHelper.h"
#include "00.Core/CoreVars.h"
#include "00.Core/VNState/SysVars.h"
#include "81.Components/Shader/FadeAlphaTex/NShader_FadeAlphaTex.h"
#include "81.Components/Shader/NShader.h"
#include "88.Managers/BufferMgr/CSquareColouredImpl.h"
#include "88.Managers/RenderMgr/GLState/GLState.h"
#include "88.Managers/RenderMgr/GLState/RendererStatus.h"
#include "88.Managers/RenderMgr/Letterbox.h"
#include "88.Managers/ResourceMgrs/ShaderMgr/ShaderMgr.h"
#include "88.Managers/ResourceMgrs/ShaderMgr/Shaders/SpriteImpl/NShader_SpriteImpl.h"
#include "88.Managers/ResourceMgrs/TextureMgr/Texture.h"
#include "Platform/Gl/ClearFramebuffer.h"
#include "Platform/Gl/GlErrors.h"
#include "Platform/Gl/RenderState.h"
#include "RenderScene.h"
#include "support/ImageFiles.h"

namespace tdl {
namespace {

using Rgba = std::array<int, 4>;
using testing::ElementsAre;
using testing::HasSubstr;

constexpr CoreMath::Colour kRed{255, 0, 0, 255};
constexpr CoreMath::Colour kGreen{0, 255, 0, 255};
constexpr CoreMath::Colour kBlue{0, 0, 255, 255};
constexpr Rgba kRedPixel{255, 0, 0, 255};
constexpr Rgba kGreenPixel{0, 255, 0, 255};
constexpr Rgba kBluePixel{0, 0, 255, 255};
constexpr Rgba kBlackPixel{0, 0, 0, 255};
constexpr Rgba kWhitePixel{255, 255, 255, 255};

// One window and game size with the placement they must give; nullopt stands for sizes between
// which no picture can be placed.
struct FitCase {
    const char* name;
    CoreMath::Vector2<int> window;
    CoreMath::Vector2<int> game;
    std::optional<Letterbox> expected;
};

class LetterboxFitTest : public testing::TestWithParam<FitCase> {};

TEST_P(LetterboxFitTest, ScaleAndOffsets) {
    const FitCase& c = GetParam();
    const std::optional<Letterbox> fit = Letterbox::Fit(c.window, c.game);
    ASSERT_EQ(fit.has_value(), c.expected.has_value());
    if (!fit) return;
    // Exact comparison of floats holds here because the expected scales, 1.5, 0.78125 and 1, have
    // exact binary forms.
    EXPECT_EQ(fit->scale, c.expected->scale);
    EXPECT_EQ(fit->offsetX, c.expected->offsetX);
    EXPECT_EQ(fit->offsetY, c.expected->offsetY);
}

// The scale is the smaller of the two ratios. For 2560x1080 these are 2 and 1.5, so the picture is
// 1920 wide and (2560 - 1920) / 2 = 320 is left on each side. For 1000x1000 the scale is 1000 /
// 1280 = 0.78125, the height 562.5 and half the rest 218.75, of which the offset keeps the whole
// part, 218.
const FitCase kFitCases[] = {
    {"WideWindowHasBarsLeftAndRight", {2560, 1080}, {1280, 720}, Letterbox{1.5f, 320, 0}},
    {"SquareWindowHasBarsAboveAndBelow", {1000, 1000}, {1280, 720}, Letterbox{0.78125f, 0, 218}},
    {"EqualSizesFitExactly", {1280, 720}, {1280, 720}, Letterbox{1.f, 0, 0}},
    {"NoWindow", {0, 0}, {1280, 720}, std::nullopt},
    {"NoGameSize", {640, 480}, {0, 720}, std::nullopt},
    {"NegativeGameSize", {640, 480}, {-1280, -720}, std::nullopt},
};

// The case name becomes part of the test name, so it must be unique in its table and hold no
// spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(Cases, LetterboxFitTest, testing::ValuesIn(kFitCases),
                         [](const testing::TestParamInfo<FitCase>& info) { return std::string(info.param.name); });

class RenderFrameTest : public test::RenderSceneTest {
protected:
    void SetUp() override {
        test::RenderSceneTest::SetUp();
        // A skip in the base SetUp leaves only that function, so without this check the set-up
        // would go on in a test that is not to run.
        if (IsSkipped()) return;
        // Blue marks what only the window clear reached and red marks the game area, so one pixel
        // tells which of the two it belongs to.
        CoreHelper::SysVars().windowClearColour.setCurVal(kBlue);
        CoreHelper::SysVars().clear.setCurVal(kRed);
    }

    // Window and game sizes set, the targets made.
    void Sizes(CoreMath::Vector2<int> window, CoreMath::Vector2<int> game) {
        // The window and the game size are set apart from the targets: Init makes targets of the
        // game size, while the frame fits viewportSize into the window. Tests that change
        // viewportSize later rely on this.
        gl->UseWindowTarget(window.x, window.y);
        CoreHelper::CoreVars().viewportSize = game;
        ASSERT_TRUE(Render().Init(game.x, game.y));
    }

    // The window pixel at (x, y), counted from the top-left corner.
    Rgba WindowPixel(int x, int y) {
        // The window is read once and kept for the later calls, since a test may ask for many
        // pixels of one frame. Drawing that does not go through Frame() would not show here.
        if (!_frame) _frame = gl->ReadPixels();
        // The image has its bottom row first, so y is turned over: in a window 1080 high, y = 0
        // reads row 1079. Each pixel takes four bytes.
        const std::uint8_t* p = _frame->Row(_frame->Height() - 1 - y) + 4 * x;
        return {p[0], p[1], p[2], p[3]};
    }
    void Frame() {
        // Drops the pixels of the frame before, or WindowPixel would go on answering from them.
        _frame.reset();
        Render().Render();
    }

private:
    std::optional<platform::Image> _frame;
};

TEST_F(RenderFrameTest, AWideWindowShowsTheGameBetweenBars) {
    Sizes({2560, 1080}, {1280, 720});
    Frame();
    // The picture covers columns 320 to 320 + 1920 - 1 = 2239. Both sides of each edge are checked
    // at the top, middle and bottom, so a bar that is short or slanted would show.
    for (const int y : {0, 540, 1079}) {
        EXPECT_EQ(WindowPixel(0, y), kBluePixel);
        EXPECT_EQ(WindowPixel(319, y), kBluePixel);
        EXPECT_EQ(WindowPixel(320, y), kRedPixel);
        EXPECT_EQ(WindowPixel(2239, y), kRedPixel);
        EXPECT_EQ(WindowPixel(2240, y), kBluePixel);
    }
}

TEST_F(RenderFrameTest, ASquareWindowShowsTheGameBetweenBarsAboveAndBelow) {
    Sizes({1000, 1000}, {1280, 720});
    Frame();
    // The picture starts at row 218 and is 562.5 rows high, so it ends near 780.5. Rows 779 and
    // 781 are checked and 780 is left out, as its colour depends on rounding.
    EXPECT_EQ(WindowPixel(500, 217), kBluePixel);
    EXPECT_EQ(WindowPixel(500, 218), kRedPixel);
    EXPECT_EQ(WindowPixel(0, 500), kRedPixel);
    EXPECT_EQ(WindowPixel(999, 779), kRedPixel);
    EXPECT_EQ(WindowPixel(500, 781), kBluePixel);
}

// The scene a probe draws: a one-pixel checker of red and green, top-left red.
void DrawChecker(int size) {
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            glEnable(GL_SCISSOR_TEST);
            // The scissor box counts rows from the bottom, hence the turned y. A clear touches
            // only the box, so each call paints exactly one pixel without a shader or blending.
            glScissor(x, size - 1 - y, 1, 1);
            const bool red = (x + y) % 2 == 0;
            platform::gl::ClearFramebuffer(red ? 1.f : 0.f, red ? 0.f : 1.f, 0.f, 1.f);
        }
    }
    // Left on, the test would confine the rest of the frame to the last pixel.
    glDisable(GL_SCISSOR_TEST);
}

TEST_F(RenderFrameTest, EqualSizesShowEveryPixelAsDrawnWhateverTheQuality) {
    // Neighbours differ everywhere in the checker, so a shift by a pixel or any mixing by the
    // smooth filter would change the colours.
    constexpr int kSize = 6;
    for (const ImageQuality quality : {ImageQuality::nearest, ImageQuality::smooth}) {
        Sizes({kSize, kSize}, {kSize, kSize});
        CoreHelper::SysVars().imageDefaultQuality.setCurVal(quality);
        auto probe = Placed(L"checker", {});
        probe->onRender = [] { DrawChecker(kSize); };
        Frame();
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                EXPECT_EQ(WindowPixel(x, y), (x + y) % 2 == 0 ? kRedPixel : kGreenPixel) << x << "," << y;
            }
        }
        // The probe goes before the next round places its own, so each frame draws a single
        // checker.
        probe->Destroy();
        Objects().RemoveDead();
    }
}

// The scene a probe draws: the lower left pixel of the target made transparent.
void ClearLowerLeftPixel() {
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 1, 1);
    // A clear is not blended, so alpha 0 lands in the pixel as it is; a transparent square drawn
    // with BlendAlpha would leave the pixel opaque.
    platform::gl::ClearFramebuffer(0.f, 0.f, 0.f, 0.f);
    glDisable(GL_SCISSOR_TEST);
}

TEST_F(RenderFrameTest, WhereTheSceneIsTransparentTheGameAreaShowsTheClearColour) {
    Sizes({4, 2}, {2, 2});
    auto probe = Placed(L"hole", {});
    probe->onRender = ClearLowerLeftPixel;
    Frame();
    // At scale 1 the 2x2 game stands one column in, so its lower left pixel is window pixel (1,
    // 1). Blue there would mean that the hole let the window colour through.
    EXPECT_EQ(WindowPixel(1, 1), kRedPixel) << "the square under the transparent pixel";
    EXPECT_EQ(WindowPixel(2, 0), kRedPixel);
    EXPECT_EQ(WindowPixel(0, 0), kBluePixel);
}

// Under a transparent pixel of the scene the game area shows "clear" as a square drawn over
// the window's colour: blended with it where "clear" is not opaque, whether bars surround the
// game or not.
struct UnderTheSceneCase {
    const char* name;
    CoreMath::Vector2<int> window;
    CoreMath::Colour clear;
    Rgba expected;
};

// The base fixture already is a testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class UnderTheSceneTest : public RenderFrameTest, public testing::WithParamInterface<UnderTheSceneCase> {};

TEST_P(UnderTheSceneTest, TheHoleShowsTheClearColourOverTheWindowColour) {
    const UnderTheSceneCase& c = GetParam();
    constexpr int kTolerance = 1;
    Sizes(c.window, {2, 2});
    CoreHelper::SysVars().clear.setCurVal(c.clear);
    auto probe = Placed(L"hole", {});
    probe->onRender = ClearLowerLeftPixel;
    Frame();
    // The width of the left bar at scale 1: 0 in a window 2 wide and 1 in a window 4 wide. The
    // hole is in the game's first column and bottom row.
    const int left = (c.window.x - 2) / 2;
    const Rgba hole = WindowPixel(left, 1);
    for (std::size_t i = 0; i < hole.size(); ++i) EXPECT_NEAR(hole[i], c.expected[i], kTolerance) << i;
}

// Half-clear red over blue gives 255 × 128 / 255 = 128 red and 255 × 127 / 255 = 127 blue. The
// tolerance of 1 allows for the rounding of the GL in use.
const UnderTheSceneCase kUnderTheSceneCases[] = {
    {"OpaqueClearFillingTheWindow", {2, 2}, kRed, kRedPixel},
    {"HalfClearFillingTheWindow", {2, 2}, {255, 0, 0, 128}, {128, 0, 127, 255}},
    {"HalfClearBetweenBars", {4, 2}, {255, 0, 0, 128}, {128, 0, 127, 255}},
};

INSTANTIATE_TEST_SUITE_P(Cases, UnderTheSceneTest, testing::ValuesIn(kUnderTheSceneCases),
                         [](const testing::TestParamInfo<UnderTheSceneCase>& info) {
                             return std::string(info.param.name);
                         });

// A window of the game size may take the final picture as a copy: it must leave the bytes
// the picture's draw over "clear" leaves, which shows at scale 1 in a window two rows taller,
// between one-row bars. Each scene draws a square over the left half of the game in its blend
// mode: some keep every pixel opaque, the others leave pixels translucent, as do a hole
// cleared into the scene and a translucent "clear".
struct CopyCase {
    const char* name;
    BlendMode mode;
    CoreMath::Colour square;
    bool hole;
    CoreMath::Colour clear;
};

class FinalCopyTest : public RenderFrameTest, public testing::WithParamInterface<CopyCase> {
protected:
    // The window's bytes after a frame, bottom row first; `bars` rows left out above and below.
    std::vector<std::uint8_t> Shown(CoreMath::Vector2<int> game, int bars) {
        // With one bar row a 5x3 game gets a 5x5 window: the ratios are 1 and 5 / 3, so the scale
        // stays 1 and the picture begins at row 1. With no bars the window equals the game.
        Sizes({game.x, game.y + 2 * bars}, game);
        Frame();
        const auto image = gl->ReadPixels();
        const std::size_t row = 4 * static_cast<std::size_t>(game.x);
        // Skips the bars below the picture: a row of 5 pixels is 20 bytes, so with one bar row the
        // bytes 20 to 79 are returned, the same 60 that a window without bars has in all.
        const auto first = image->Bytes().begin() + static_cast<std::ptrdiff_t>(row) * bars;
        return {first, first + static_cast<std::ptrdiff_t>(row) * game.y};
    }
};

TEST_P(FinalCopyTest, TheWindowOfTheGameSizeShowsTheBytesOfTheDraw) {
    const CopyCase& c = GetParam();
    constexpr CoreMath::Vector2<int> kGame{5, 3};
    CoreHelper::SysVars().clear.setCurVal(c.clear);
    CSquareColouredImpl square;
    auto probe = Placed(L"square", {});
    // The function holds references to the case and the square, so both must live until the last
    // frame of the test is drawn.
    probe->onRender = [&] {
        CGLState::SetBlendMode(c.mode);
        // The left half of the target in clip space.
        square.Render(glm::scale(glm::translate(glm::mat4(1.f), glm::vec3(-1.f, -1.f, 0.f)), glm::vec3(1.f, 2.f, 1.f)),
                      c.square);
        // Only the square is to be drawn in the mode of the case, so the usual mode is back before
        // the rest of the frame.
        CGLState::SetBlendMode(BlendAlpha);
        if (c.hole) ClearLowerLeftPixel();
    };
    // Both frames draw the same scene with the same probe, so a difference in bytes can come only
    // from the way the picture reaches the window.
    const std::vector<std::uint8_t> drawn = Shown(kGame, 1);
    const std::vector<std::uint8_t> shown = Shown(kGame, 0);
    EXPECT_EQ(shown, drawn);
    // Byte 3 is the alpha of the lower left pixel, where the hole and the square lie. Equal bytes
    // alone would not show a window left translucent in both frames.
    EXPECT_EQ(shown[3], 255) << "the window's alpha";
}

constexpr CoreMath::Colour kHalfGreen{0, 255, 0, 128};

// Blending and adding leave the scene opaque. BlendNone writes the square's own alpha of 128 into
// the target, and BlendMultiply may lower alpha as well, so there "clear" must show through in
// both windows alike.
const CopyCase kCopyCases[] = {
    {"HalfTransparentSquareBlended", BlendAlpha, kHalfGreen, false, kRed},
    {"HalfTransparentSquareAdded", BlendAdd, {0, 40, 255, 100}, false, kRed},
    {"HalfTransparentSquareUnblended", BlendNone, kHalfGreen, false, kRed},
    {"HalfTransparentSquareMultiplied", BlendMultiply, kHalfGreen, false, kRed},
    {"HoleClearedIntoTheScene", BlendAlpha, kHalfGreen, true, kRed},
    {"TranslucentClearColour", BlendAlpha, kHalfGreen, false, {255, 0, 0, 128}},
};

INSTANTIATE_TEST_SUITE_P(Cases, FinalCopyTest, testing::ValuesIn(kCopyCases),
                         [](const testing::TestParamInfo<CopyCase>& info) { return std::string(info.param.name); });

TEST_F(RenderFrameTest, WithoutRenderingTheLastPictureIsShownAgain) {
    Sizes({8, 4}, {4, 4});
    Frame();
    // Both colours change before the second frame, so whatever is drawn anew differs from the
    // first: the bars turn black, while the picture and the screenshot stay red because they come
    // from the kept target.
    CoreHelper::SysVars().clear.setCurVal(kGreen);
    CoreHelper::SysVars().windowClearColour.setCurVal(CoreMath::Colour::Black);
    CoreHelper::SysVars().allow_render.setCurVal(false);
    Frame();
    EXPECT_EQ(WindowPixel(0, 0), kBlackPixel) << "the window is still cleared";
    EXPECT_EQ(WindowPixel(3, 2), kRedPixel);
    const auto shot = Render().GetScreenshot();
    EXPECT_EQ(shot->getTextureSize(), (CoreMath::Vector2<int>{4, 4}));
    EXPECT_EQ(shot->GetPixelColour({1, 1}), kRed);
}

TEST_F(RenderFrameTest, BeforeInitOnlyTheWindowIsCleared) {
    gl->UseWindowTarget(4, 4);
    CoreHelper::CoreVars().viewportSize = {4, 4};
    // Called for its effect: checks that failed earlier are taken out, so the last line judges
    // only the frame and the screenshot.
    runner->FailedChecks();
    Frame();
    EXPECT_EQ(WindowPixel(2, 2), kBluePixel);
    // Without a target the screenshot is still a texture that can be asked for its size, and the
    // size is zero.
    EXPECT_EQ(Render().GetScreenshot()->getTextureSize(), (CoreMath::Vector2<int>{0, 0}));
    EXPECT_TRUE(runner->FailedChecks().empty());
}

TEST_F(RenderFrameTest, AGameSizeThatIsNotPositiveShowsNoPicture) {
    Sizes({4, 4}, {4, 4});
    // The targets are already made, so only the fitting can hold the picture back: Letterbox::Fit
    // gives nothing for such a size, and the window keeps its clear colour.
    CoreHelper::CoreVars().viewportSize = {0, -4};
    Frame();
    EXPECT_EQ(WindowPixel(2, 2), kBluePixel);
}

TEST_F(RenderFrameTest, AFailedInitKeepsTheTargetsItHad) {
    Sizes({4, 4}, {4, 4});
    // Takes out the earlier lines, so the message found below comes from the failing Init.
    Log();
    EXPECT_FALSE(Render().Init(0, 0));
    EXPECT_THAT(Log(), testing::Contains(HasSubstr(L"the render target cannot be made: ")));
    EXPECT_EQ(Render().GetTargetSize(), (CoreMath::Vector2<int>{4, 4}));
    // The game size was not touched by the failed call, so the old 4x4 targets still serve a whole
    // frame.
    Frame();
    EXPECT_EQ(WindowPixel(2, 2), kRedPixel);
}

TEST_F(RenderFrameTest, OutOfGpuMemoryWarnsAndThenReleasesUnusedResources) {
    // Errors left by earlier GL calls are taken out first, so the injected one is what the check
    // meets.
    platform::gl::DrainGlErrors();
    Log();
    platform::gl::InjectGlError(platform::gl::GlError::outOfMemory);
    CheckRendererStatusForced("Tandrel/Code/Draw.cpp", 3);
    const auto logged = Log();
    const auto warning =
        std::find(logged.begin(), logged.end(),
                  L"(warning) Magnum::GL::Renderer::Error::OutOfMemory. attempting to release unused resources");
    ASSERT_NE(warning, logged.end()) << testing::PrintToString(logged);
    // The search starts at the warning and not at the beginning, so it succeeds only if the
    // release was logged after it.
    EXPECT_NE(std::find(warning, logged.end(), L"\nRelease_UnusedResources."), logged.end());
}

TEST_F(RenderFrameTest, EqualBlendModesReachGlOnce) {
    Sizes({2, 2}, {2, 2});
    // Counts are compared with this start because the process may have applied modes before. The
    // first BlendAdd raises it by 1, the second adds nothing, and BlendAlpha brings it to 2.
    const std::uint64_t start = platform::gl::BlendApplicationCount();
    CGLState::SetBlendMode(BlendAdd);
    CGLState::SetBlendMode(BlendAdd);
    EXPECT_EQ(platform::gl::BlendApplicationCount(), start + 1);
    CGLState::SetBlendMode(BlendAlpha);
    EXPECT_EQ(platform::gl::BlendApplicationCount(), start + 2);
}

TEST_F(RenderFrameTest, TheDepthSettingHoldsTheTestOffExceptForTheClear) {
    Sizes({2, 2}, {2, 2});
    // With the setting off, a request to turn the test on leaves it off, yet ClearRender turns it
    // on by itself and leaves it on. With the setting on, both requests reach GL as they are made.
    CoreHelper::SysVars().use_depth_test.setCurVal(false);
    CGLState::SetDepthTest(true);
    EXPECT_EQ(glIsEnabled(GL_DEPTH_TEST), GL_FALSE);
    EXPECT_TRUE(Render().ClearRender());
    EXPECT_EQ(glIsEnabled(GL_DEPTH_TEST), GL_TRUE);
    CoreHelper::SysVars().use_depth_test.setCurVal(true);
    CGLState::SetDepthTest(false);
    EXPECT_EQ(glIsEnabled(GL_DEPTH_TEST), GL_FALSE);
    CGLState::SetDepthTest(true);
    EXPECT_EQ(glIsEnabled(GL_DEPTH_TEST), GL_TRUE);
}

// A post shader with a program that counts how it leaves.
class CountingShader : public NShader {
public:
    CountingShader() : NShader(L"counting") {
        m_shaderfile = CShaderMgr::GetInstance().loadShaderAs<NShader_SpriteImpl>(L"vn_NShader_SpriteAnimationImpl");
    }
    // True tells the renderer that the shader is done.
    bool Update(float) override { return finishNow; }
    // Counted apart from the release: a shader that is dropped lets its waiting parser go but does
    // not finish.
    void OnFinish() override { ++finished; }
    void ReleaseWaitingParser() override { ++released; }

    bool finishNow = false;
    int finished = 0;
    int released = 0;
};

using PostShaderTest = RenderFrameTest;

TEST_F(PostShaderTest, ANullShaderIsRefused) {
    Log();
    EXPECT_FALSE(Render().AddPostShader(nullptr));
    EXPECT_THAT(Log(), ElementsAre(L"AddPostShader: shader is null"));
    EXPECT_FALSE(Render().HasPostShaders());
}

TEST_F(PostShaderTest, TheSecondShaderReplacesTheFirstWithoutItsEnd) {
    Sizes({2, 2}, {2, 2});
    auto first = std::make_shared<CountingShader>();
    auto second = std::make_shared<CountingShader>();
    int firstDone = 0;
    int secondDone = 0;
    ASSERT_TRUE(Render().AddPostShader(first, [&] { ++firstDone; }));
    ASSERT_TRUE(Render().AddPostShader(second, [&] { ++secondDone; }));
    EXPECT_EQ(first->finished, 0);
    // Released when the second shader is added, not at the next update; otherwise the waiting
    // parser would have nothing left to wake it.
    EXPECT_EQ(first->released, 1) << "a parser waiting for the dropped shader goes on";
    EXPECT_EQ(second->released, 0);
    second->finishNow = true;
    // The update in which the sole shader ends answers false and runs that shader's callback. The
    // callback of the replaced shader was dropped with it and stays at 0.
    EXPECT_FALSE(Render().UpdatePostShaders());
    EXPECT_EQ(firstDone, 0);
    EXPECT_EQ(secondDone, 1);
}

TEST_F(PostShaderTest, ClearingAndInitDropTheShadersAndReleaseTheirParsers) {
    Sizes({2, 2}, {2, 2});
    auto cleared = std::make_shared<CountingShader>();
    ASSERT_TRUE(Render().AddPostShader(cleared));
    Render().ClearPostShaders();
    EXPECT_FALSE(Render().HasPostShaders());
    EXPECT_EQ(cleared->released, 1);
    EXPECT_EQ(cleared->finished, 0);

    auto reset = std::make_shared<CountingShader>();
    ASSERT_TRUE(Render().AddPostShader(reset));
    EXPECT_TRUE(Render().HasPostShaders());
    // Init with the size already in use still drops the shaders, so a caller that wants to keep
    // one must add it again.
    ASSERT_TRUE(Render().Init(2, 2));
    EXPECT_FALSE(Render().HasPostShaders());
    EXPECT_EQ(reset->released, 1);
}

// A screen fade through a rule image whose red rises from left to right, one step in: the
// fade-out has hidden only the pixel whose rule value is 0, the fade-in shows only it.
struct FadeCase {
    const char* name;
    bool fadeOut;
    std::array<Rgba, 4> expected;
};

class ScreenFadeTest : public RenderFrameTest, public testing::WithParamInterface<FadeCase> {
protected:
    void SetUp() override {
        RenderFrameTest::SetUp();
        if (IsSkipped()) return;
        // One grey row with a different value for each pixel. The game and the window are 4x1 too,
        // so window column x shows the effect of rule value x.
        project.Write("Data/Images/rule.png", test::Png8(4, 1, 1, {0, 85, 170, 255}));
        Begin(true);  // fades take time only in play mode
    }
};

TEST_P(ScreenFadeTest, TheFinalPictureGoesThroughTheFade) {
    const FadeCase& c = GetParam();
    Sizes({4, 1}, {4, 1});
    // A white scene over the black square of "clear".
    CoreHelper::SysVars().clear.setCurVal(CoreMath::Colour::Black);
    Placed(L"white", {})->onRender = [] { platform::gl::ClearFramebuffer(1.f, 1.f, 1.f, 1.f); };
    // The fade is added only after this frame, so the frame cannot move it on and the picture
    // below shows it one step in.
    runner->StepFrames(1);  // a frame's delta for the fade's first step
    const auto fade = c.fadeOut ? NShader_FadeAlphaTex::CreateFadeout(nullptr, L"rule.png", 0.f, 1000, false)
                                : NShader_FadeAlphaTex::CreateFadein(nullptr, L"rule.png", 0.f, 1000, false);
    ASSERT_TRUE(fade);
    ASSERT_TRUE(Render().AddPostShader(fade));
    Frame();
    for (int x = 0; x < 4; ++x) EXPECT_EQ(WindowPixel(x, 0), c.expected[static_cast<std::size_t>(x)]) << x;
}

// After one step only the rule value 0 has been passed; 85, 170 and 255 are still ahead. So the
// fade-out has turned column 0 black and the fade-in has turned the same column white, each
// leaving the other three as they began.
const FadeCase kFadeCases[] = {
    {"FadeOut", true, {kBlackPixel, kWhitePixel, kWhitePixel, kWhitePixel}},
    {"FadeIn", false, {kWhitePixel, kBlackPixel, kBlackPixel, kBlackPixel}},
};

INSTANTIATE_TEST_SUITE_P(Cases, ScreenFadeTest, testing::ValuesIn(kFadeCases),
                         [](const testing::TestParamInfo<FadeCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tdl
