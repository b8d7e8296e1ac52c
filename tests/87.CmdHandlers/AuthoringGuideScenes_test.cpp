#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "80.Obj/00/NObj.h"
#include "81.Components/TileConfiguration/CTileConfiguration.h"
#include "87.CmdHandlers/AuthoringGuideText.h"
#include "87.CmdHandlers/ScenePixels.h"
#include "88.Managers/InputMgr/KeyNames.h"
#include "88.Managers/ObjMgr/ObjHelper.h"
#include "88.Managers/ParserMgr/ParserTestBase.h"
#include "support/GlbBuilder.h"
#include "support/ImageFiles.h"

// The worked sections of docs/authoring.md on maps, models and shaders, played from the
// guide's own text: each test takes the code blocks of its section (the script, the map
// file, the shader) as the guide writes them, gives them the pictures and models the
// section describes, plays them in a game of the guide's size and reads back the pixels the
// section says the screen shows.

namespace tdl::test {
namespace {

using testing::IsEmpty;

// The fenced code blocks of the guide's section `## <title>`, in order.
std::vector<CodeBlock> SectionBlocks(const std::string& title) { return CodeBlocks(GuideSection("## " + title)); }

// The one block of that language in the section; fails the test when there is not one.
std::string BlockOf(const std::vector<CodeBlock>& blocks, const std::string& language) {
    std::vector<std::string> found;
    for (const CodeBlock& block : blocks) {
        if (block.language == language) found.push_back(block.text);
    }
    EXPECT_EQ(found.size(), 1u) << "blocks of '" << language << "' in the section";
    return found.empty() ? std::string() : found.front();
}

using Rgb = std::array<std::uint8_t, 3>;

// A picture of `width` x `height` filled by `colourAt(x, y)`.
template <class ColourAt>
std::string Picture(int width, int height, ColourAt colourAt) {
    std::vector<std::uint8_t> pixels;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Rgb colour = colourAt(x, y);
            pixels.insert(pixels.end(), {colour[0], colour[1], colour[2], 255});
        }
    }
    return Png8(width, height, 4, pixels);
}

bool Near(const ScenePixel& pixel, const Rgb& colour, int tolerance = 3) {
    return ScenePixelsNear(pixel, {colour[0], colour[1], colour[2], 255}, tolerance);
}

std::string Show(const ScenePixel& p) {
    return std::to_string(p[0]) + " " + std::to_string(p[1]) + " " + std::to_string(p[2]) + " " + std::to_string(p[3]);
}

// The guide's game: 640 x 360, frames of 16 ms, drawn into a window of that size.
class GuideSceneTest : public ParserTestBase {
protected:
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 360;
    static constexpr double kFrameMs = 16;

    void SetUp() override {
        gl = GlContext::Shared();
        if (!gl) GTEST_SKIP() << GlContext::WhyUnavailable();
        gl->UseWindowTarget(kWidth, kHeight);
        // The engine's start-up checks the GL's errors: none left by the tests before.
        platform::gl::DrainGlErrors();
    }
    void TearDown() override {
        if (!gl) return;
        runner.reset();
        ReleaseSceneGl();
    }

    // Plays the script to its end (its sync lines waited for), drawing every frame as the
    // player does; the frames that took.
    int Play(const std::string& script) {
        ScriptRunner::Options options;
        options.width = kWidth;
        options.height = kHeight;
        options.frameMs = kFrameMs;
        StartMain(script, options);
        constexpr int kMostFrames = 600;
        int frames = 0;
        while (!runner->MainParser().IsEndOfScript() && frames < kMostFrames) {
            frames += runner->RunUntilIdle(1);
            runner->Render();
        }
        EXPECT_TRUE(runner->MainParser().IsEndOfScript()) << "the script did not end in " << frames << " frames";
        return frames;
    }

    // A key pressed and let go one frame later, as a player does it.
    void Press(const wchar_t* key) {
        runner->Host().Input().Queue(*KeyReport(key, false));
        runner->Host().Input().Queue(*KeyReport(key, true), 1);
    }

    ScenePixel At(int x, int y) { return SceneAt(*runner, *gl, x, y); }

    // What the guide's sections promise besides their pictures: no error and no failed check.
    void ExpectNoErrors() {
        EXPECT_THAT(runner->Host().errorBoxes, IsEmpty());
        EXPECT_THAT(runner->FailedChecks(), IsEmpty());
    }

    GlContext* gl = nullptr;
};

// The sheet of "A walk on a tile map": 128 x 256, frames of 32 x 32, each row one colour.
constexpr Rgb kSheetRows[8] = {
    {200, 200, 200},  // idle down
    {160, 160, 160},  // idle up
    {120, 120, 120},  // idle left
    {80, 80, 80},     // idle right
    {255, 0, 0},      // walk down
    {0, 255, 0},      // walk up
    {0, 0, 255},      // walk left
    {255, 255, 0},    // walk right
};
constexpr int kIdleDown = 0, kIdleRight = 3, kWalkRight = 7;

TEST_F(GuideSceneTest, AWalkOnATileMapShowsTheWalkRowAndStepsOnTheDoor) {
    const std::vector<CodeBlock> blocks = SectionBlocks("A walk on a tile map");
    project.Write("Data/Maps/town.json", BlockOf(blocks, "json"));
    project.Write("Data/Maps/tiles.png", Picture(64, 32, [](int x, int) {
                      return x < 32 ? Rgb{64, 160, 64} : Rgb{160, 128, 80};
                  }));
    project.Write("Data/Images/hero.png", Picture(128, 256, [](int, int y) { return kSheetRows[y / 32]; }));
    Play(BlockOf(blocks, ""));
    const auto tile = [] {
        return getObjWithName(L"hero")->GetAbstractState().GetComponent<CTileConfiguration>().current_tile_x_y;
    };
    ASSERT_NE(getObjWithName(L"hero"), nullptr);

    // On column 1, row 1 (centre 48, 48), facing down.
    EXPECT_TRUE(Near(At(48, 48), kSheetRows[kIdleDown])) << Show(At(48, 48));
    // A step right shows the walk-right row while it walks, then the idle row of that way.
    Press(L"right");
    runner->StepFrames(4);
    EXPECT_TRUE(Near(At(60, 48), kSheetRows[kWalkRight])) << Show(At(60, 48));
    runner->StepFrames(10);
    EXPECT_EQ(tile(), (CoreMath::Vector2<int>{2, 1}));
    EXPECT_TRUE(Near(At(80, 48), kSheetRows[kIdleRight])) << Show(At(80, 48));
    // The empty cell below cannot be walked on: the hero only turns.
    Press(L"down");
    runner->StepFrames(10);
    EXPECT_EQ(tile(), (CoreMath::Vector2<int>{2, 1}));
    EXPECT_TRUE(Near(At(80, 48), kSheetRows[kIdleDown])) << Show(At(80, 48));
    EXPECT_EQ(runner->Var(L"at_door"), std::nullopt);
    // Two steps right stand it on the door's collider.
    for (int step = 0; step < 2; ++step) {
        Press(L"right");
        runner->StepFrames(10);
    }
    EXPECT_EQ(tile(), (CoreMath::Vector2<int>{4, 1}));
    EXPECT_EQ(runner->Var(L"at_door"), L"1");
    ExpectNoErrors();
}

TEST_F(GuideSceneTest, ALitModelIsSeenUpCloseInThreeShadesOfTheLampsColour) {
    const std::vector<CodeBlock> blocks = SectionBlocks("A lit model");
    project.Write("Data/Models/box.glb", CubeGlb(0.8f, 0.8f, 0.8f));
    const int frames = Play(BlockOf(blocks, ""));
    EXPECT_GE(frames * kFrameMs, 1000) << "the camera's move lasts a second";

    // The box's pixels: everything not black. Its faces are lit in three shades, dark,
    // middle and bright, counted by their red channel; the bright face takes the lamp's
    // colour (#ffd8a0) on the light grey box, and every lit pixel is warm: more red than blue.
    constexpr int kMiddle = 40, kBright = 120;
    std::array<int, 3> shades{};
    int left = kWidth, right = 0, top = kHeight, bottom = 0;
    runner->Render();
    const auto pixels = gl->ReadPixels();
    ASSERT_TRUE(pixels);
    for (int y = 0; y < kHeight; ++y) {
        const std::uint8_t* row = pixels->Row(kHeight - 1 - y);
        for (int x = 0; x < kWidth; ++x) {
            const std::uint8_t* p = row + x * 4;
            if (p[0] + p[1] + p[2] == 0) continue;
            EXPECT_GT(p[0], p[2]) << x << "," << y;
            ++shades[p[0] < kMiddle ? 0 : p[0] < kBright ? 1 : 2];
            if (p[0] >= kBright) {
                EXPECT_NEAR(p[1] / static_cast<double>(p[0]), 216.0 / 255, 0.06) << x << "," << y;
                EXPECT_NEAR(p[2] / static_cast<double>(p[0]), 160.0 / 255, 0.06) << x << "," << y;
            }
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    // About 130 pixels across, in the middle of the screen.
    EXPECT_LE(left, 320);
    EXPECT_GE(right, 320);
    EXPECT_LE(top, 180);
    EXPECT_GE(bottom, 180);
    EXPECT_GT(right - left, 100);
    EXPECT_LT(right - left, 160);
    for (const int shade : shades) EXPECT_GT(shade, 500) << "pixels of a face";
    ExpectNoErrors();
}

TEST_F(GuideSceneTest, AShaderOnAPictureTurnsItsOwnPixelsGreyInHalfItsDuration) {
    const std::vector<CodeBlock> blocks = SectionBlocks("A shader on a picture");
    project.Write("Data/Shaders/grey.frag", BlockOf(blocks, "glsl"));
    project.Write("Data/Images/hall.png", Picture(kWidth, kHeight, [](int x, int) {
                      return x < kWidth / 2 ? Rgb{255, 0, 0} : Rgb{0, 0, 255};
                  }));
    const int frames = Play(BlockOf(blocks, ""));
    // The sync line of a 2000 ms shader goes on after about 1000 ms.
    EXPECT_GT(frames * kFrameMs, 900);
    EXPECT_LT(frames * kFrameMs, 1300);
    // Each half of the picture in its own grey: the shader sampled the picture it draws.
    EXPECT_TRUE(Near(At(100, 180), {76, 76, 76})) << Show(At(100, 180));
    EXPECT_TRUE(Near(At(540, 180), {29, 29, 29})) << Show(At(540, 180));
    ExpectNoErrors();
}

}  // namespace
}  // namespace tdl::test
