/*
 * Draws the axes and the grid one at a time into a small window target and reads the pixels back,
 * to check their colours, their place and the cases in which nothing shows. Start has to come
 * first: it builds the runner with its scene and places the camera. A test then sets the display
 * flag, and Draw clears the target, renders one object and returns the image. Without a GL context
 * the tests are skipped.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "00.Core/CoreHelper.h"
#include "00.Core/VNState/Entities.h"
#include "80.Obj/Axes/NAxes.h"
#include "80.Obj/Axes/NGrid.h"
#include "80.Obj/Camera/NCamera.h"
#include "81.Components/Transform/CTransform.h"
#include "88.Managers/CameraMgr/CameraMgr.h"
#include "Platform/Gl/ClearFramebuffer.h"
#include "support/GlContext.h"
#include "support/ScriptRunner.h"
#include "support/TempProject.h"

namespace tdl::test {
namespace {

using Rgba = std::array<std::uint8_t, 4>;

constexpr int kWidth = 64;
constexpr int kHeight = 48;
// The scene's origin lands on the middle of this window pixel (from the top-left).
constexpr int kOriginPixel = 10;
// Has to equal the colour Draw clears to; an alpha of 1 reads back as 255.
constexpr Rgba kClear{0, 0, 0, 255};

// Window pixel (x, y) from the top-left; the image's row 0 is the bottom one.
Rgba PixelAt(const platform::Image& image, int x, int y) {
    // With 48 rows, y = 10 is image row 37. A pixel takes four bytes, so x = 3 starts at byte 12
    // of its row.
    const std::uint8_t* p = image.Row(image.Height() - 1 - y) + static_cast<std::size_t>(x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

class AxesGridTest : public testing::Test {
protected:
    void Start(RunMode runMode) {
        ScriptRunner::Options options;
        options.gameplay = false;
        options.runMode = runMode;
        runner = std::make_unique<ScriptRunner>(project, options);
        CCameraMgr::GetInstance().setBackbufferSize({kWidth, kHeight});
        // Shift the view so that the origin sits on a pixel's middle, not on an edge.
        const float shift = -(static_cast<float>(kOriginPixel) + 0.5f);
        CoreHelper::Entities()
            .pCamera->GetState(NStateGetMethod::PUSH)
            .GetComponent<CTransform>()
            .SetXY({shift, shift});
        // Draw runs no frame, so the moved camera is brought into the matrices here.
        CCameraMgr::GetInstance().UpdateMatrices();
    }

    // The window after drawing the object alone.
    std::optional<platform::Image> Draw(NObj& obj) {
        gl->UseWindowTarget(kWidth, kHeight);
        platform::gl::ClearFramebuffer(0.f, 0.f, 0.f, 1.f);
        obj.Render();
        return gl->ReadPixels();
    }

    void SetUp() override {
        gl = GlContext::Shared();
        if (!gl) GTEST_SKIP() << GlContext::WhyUnavailable();
    }

    // Not owned: the context is shared between tests, and null means that SetUp skips the test.
    GlContext* gl = nullptr;
    TempProject project;
    // Declared after the project it is built on, so it is destroyed before it.
    std::unique_ptr<ScriptRunner> runner;
};

TEST_F(AxesGridTest, TheAxesDrawEachHalfInItsColourWithTheFlagOnInTheEditor) {
    Start(RunMode::editor);
    CoreHelper::CoreVars().displayAxesGrid = true;
    ASSERT_TRUE(CoreHelper::Entities().pAxes);
    const auto image = Draw(*CoreHelper::Entities().pAxes);
    ASSERT_TRUE(image);
    const int o = kOriginPixel;
    EXPECT_EQ(PixelAt(*image, 3, o), (Rgba{255, 0, 0, 255})) << "negative x: red";
    EXPECT_EQ(PixelAt(*image, 40, o), (Rgba{255, 204, 204, 255})) << "positive x, to the right: pale red";
    EXPECT_EQ(PixelAt(*image, o, 3), (Rgba{0, 255, 0, 255})) << "negative y, upwards: green";
    EXPECT_EQ(PixelAt(*image, o, 40), (Rgba{204, 255, 204, 255})) << "positive y, downwards: pale green";
    // Off both axes, so the clear colour must still be there.
    EXPECT_EQ(PixelAt(*image, 40, 40), kClear);
}

TEST_F(AxesGridTest, TheGridDrawsGreyInThePlaneOfTheGround) {
    Start(RunMode::editor);
    CoreHelper::CoreVars().displayAxesGrid = true;
    ASSERT_TRUE(CoreHelper::Entities().pGrid);
    EXPECT_EQ(CoreHelper::Entities().pGrid->Lines().size(), 400u);
    const auto image = Draw(*CoreHelper::Entities().pGrid);
    ASSERT_TRUE(image);
    // Seen from the front the ground plane is the line y = 0.
    EXPECT_EQ(PixelAt(*image, 30, kOriginPixel), (Rgba{128, 128, 128, 255}));
    // Twenty pixels below the origin's row, where a grid turned towards the camera would show
    // lines.
    EXPECT_EQ(PixelAt(*image, 30, 30), kClear);
}

TEST_F(AxesGridTest, NothingIsDrawnWithTheFlagOffOrInTheApplication) {
    struct Case {
        const char* name;
        RunMode runMode;
        bool flag;
        // The first two rows keep this at 100, so that the flag or the run mode alone is what
        // hides the objects there.
        float cameraScale;
    } cases[] = {
        {"flag off", RunMode::editor, false, 100.f},
        {"application", RunMode::application, true, 100.f},
        {"camera scaled to nothing", RunMode::editor, true, 0.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start(c.runMode);
        CoreHelper::CoreVars().displayAxesGrid = c.flag;
        CoreHelper::Entities()
            .pCamera->GetState(NStateGetMethod::PUSH)
            .GetComponent<CTransform>()
            .SetScale({c.cameraScale, c.cameraScale, c.cameraScale});
        CCameraMgr::GetInstance().UpdateMatrices();
        // The two pointers have different types, and a braced list in a loop needs a single one,
        // hence the casts.
        for (NObj* obj : {static_cast<NObj*>(CoreHelper::Entities().pAxes.get()),
                          static_cast<NObj*>(CoreHelper::Entities().pGrid.get())}) {
            ASSERT_TRUE(obj);
            const auto image = Draw(*obj);
            ASSERT_TRUE(image);
            for (int y = 0; y < kHeight; ++y) {
                // ASSERT stops at the first wrong pixel instead of reporting up to 64 * 48 = 3072
                // of them.
                for (int x = 0; x < kWidth; ++x) ASSERT_EQ(PixelAt(*image, x, y), kClear) << x << "," << y;
            }
        }
        // Start assigns a new runner, which would be built while the old one still exists; ending
        // it here keeps the two from overlapping.
        runner.reset();
    }
}

}  // namespace
}  // namespace tdl::test
