#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "87.CmdHandlers/ImageCommandTest.h"
#include "88.Managers/CommandMgr/CommandHelper.h"
#include "89.Misc/HelperUtf8.h"
#include "Platform/Gl/GlErrors.h"
#include "Platform/Gl/GlName.h"
#include "Platform/Gl/RenderState.h"
#include "Platform/Media/ImageImport.h"
#include "support/GlContext.h"

namespace tdl::test {
namespace {

using R = CommandResult;
using testing::Contains;
using testing::HasSubstr;
using testing::SizeIs;

constexpr auto kWrite = TempProject::Where::write;

// The rendering commands seen in the pixels the engine draws: the 64 x 48 game shown in
// the middle of a window of `kWindowWidth` x 48, so that the window's own clear colour
// shows in the bars beside it.
class RenderCommandTest : public ImageCommandTest {
protected:
    using Pixel = std::array<int, 4>;

    void SetUp() override {
        gl = GlContext::Shared();
        if (!gl) GTEST_SKIP() << GlContext::WhyUnavailable();
        ImageCommandTest::SetUp();
        gl->UseWindowTarget(kWindowWidth, 48);
    }
    void TearDown() override {
        if (!gl) return;
        runner.reset();
        platform::gl::SetDepthTest(false);
        platform::gl::DrainGlErrors();
        platform::gl::DeleteQueuedGlNames();
    }

    // Runs one line now, as a line from elsewhere, then renders.
    R Line(const wchar_t* line) {
        ParseInfo info(line);
        info.parse_type = ParseType::other_source;
        const R result = ExecuteParseInfo(info);
        runner->Render();
        return result;
    }

    // The window's pixel at (x, y), y counted from the top, of the frame last rendered.
    Pixel At(int x, int y) {
        const auto pixels = gl->ReadPixels();
        if (!pixels) return {};
        const std::uint8_t* p = pixels->Row(pixels->Height() - 1 - y) + x * 4;
        return {p[0], p[1], p[2], p[3]};
    }
    // A pixel of the game area, (x, y) in game pixels.
    Pixel Game(int x, int y) { return At(x + kGameLeft, y); }
    Pixel Bar() { return At(2, 24); }

    static constexpr Pixel kRedPixel{255, 0, 0, 255};
    static constexpr Pixel kBluePixel{0, 0, 255, 255};
    static constexpr Pixel kGreenPixel{0, 255, 0, 255};
    static constexpr Pixel kBlackPixel{0, 0, 0, 255};
    static constexpr int kWindowWidth = 128;
    static constexpr int kGameLeft = 32;
    GlContext* gl = nullptr;
};

// The scene's and the window's clear colours, each by a hexadecimal token and by its channels.
TEST_F(RenderCommandTest, ClearColoursShowInTheGameAndInTheBars) {
    Run("");
    struct Case {
        const wchar_t* line;
        Pixel game;
        Pixel bar;
    };
    const Case cases[] = {
        {L"clearRGB 255 0 0", kRedPixel, kBlackPixel},
        {L"windowClearRGB #00FF00", kRedPixel, kGreenPixel},
        {L"clearRGB #0000FF", kBluePixel, kGreenPixel},
        {L"windowClearRGB 255 0 0 255", kBluePixel, kRedPixel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(NHelper::wideToUtf8(c.line));
        ASSERT_EQ(Line(c.line), R::success);
        EXPECT_EQ(Game(10, 10), c.game);
        EXPECT_EQ(Bar(), c.bar);
    }
}

// While rendering is not allowed the scene image keeps the last picture drawn.
TEST_F(RenderCommandTest, ForbiddenRenderingFreezesThePicture) {
    Run("bg back full.png\n");
    runner->Render();
    EXPECT_EQ(Game(24, 16), kBluePixel);
    ASSERT_EQ(Line(L"allowRender false"), R::success);
    ASSERT_EQ(Line(L"cg front big.png 20 12 1"), R::success);
    ASSERT_EQ(Line(L"clearRGB 0 255 0"), R::success);
    EXPECT_EQ(Game(24, 16), kBluePixel);
    ASSERT_EQ(Line(L"allowRender true"), R::success);
    EXPECT_EQ(Game(24, 16), kRedPixel);
}

// A reference object 40000 pixels off: a bound of 50000 still draws the image near the
// screen (its square does not wrap into a negative bound); 30000 leaves it out.
TEST_F(RenderCommandTest, TheRenderFilterDrawsWhatLiesWithinItsDistance) {
    Run("cg front big.png 20 12 1\ncg far a.png 40020 12 1\n");
    ASSERT_EQ(Line(L"renderFilterObj far 50000"), R::success);
    EXPECT_EQ(Game(24, 16), kRedPixel);
    ASSERT_EQ(Line(L"renderFilterObj far 30000"), R::success);
    EXPECT_EQ(Game(24, 16), kBlackPixel);
}

// The picture of the frame, as the window shows it, under the time it was taken; a second
// one in the same second is kept beside the first.
TEST_F(RenderCommandTest, AScreenshotKeepsTheFrameUnderItsTime) {
    Run("windowClearRGB 0 128 0\nclearRGB 0 128 0\ncg front big.png 20 12 1\n");
    gl->UseWindowTarget(64, 48);
    runner->Render();
    const auto window = gl->ReadPixels();
    ASSERT_TRUE(window);
    ASSERT_EQ(Line(L"screenshot"), R::success);
    ASSERT_EQ(Line(L"screenshot"), R::success);

    std::vector<std::string> shots;
    for (const std::string& entry : project.List(kWrite)) {
        if (entry.starts_with("Screenshots/") && entry != "Screenshots/") shots.push_back(entry);
    }
    ASSERT_THAT(shots, SizeIs(2));
    const std::regex name(R"(Screenshots/ss\d{6}_\d{6}(_2)?\.png)");
    for (const std::string& shot : shots) {
        SCOPED_TRACE(shot);
        EXPECT_TRUE(std::regex_match(shot, name));
        const auto picture = platform::ImportImage(project.Read(shot, kWrite));
        ASSERT_TRUE(picture);
        ASSERT_EQ(picture->Width(), window->Width());
        ASSERT_EQ(picture->Height(), window->Height());
        for (int y = 0; y < window->Height(); ++y) {
            const std::vector<std::uint8_t> got(picture->Row(y), picture->Row(y) + window->Width() * 4);
            const std::vector<std::uint8_t> want(window->Row(y), window->Row(y) + window->Width() * 4);
            ASSERT_EQ(got, want) << "row " << y << " from the bottom";
        }
    }
}

TEST_F(RenderCommandTest, AScreenshotThatCannotBeWrittenFails) {
    Run("");
    project.Remove("Screenshots", kWrite);
    project.Write("Screenshots", "not a folder", kWrite);
    runner->Log();
    EXPECT_EQ(Line(L"screenshot"), R::failed);
    EXPECT_THAT(runner->Log(), Contains(HasSubstr(L"Texture::saveAsPng failed. filepath: '")));
}

}  // namespace
}  // namespace tdl::test
