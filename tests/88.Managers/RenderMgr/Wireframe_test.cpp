/*
 * Checks when outlines and collider shapes are drawn, in which colour and with what effect on the
 * depth test. Each test draws into a small window target cleared to black and counts the pixels of
 * one colour in its middle row, where a box outline leaves two.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <GLES3/gl3.h>

#include "00.Core/CoreHelper.h"
#include "00.Core/CoreVars.h"
#include "00.Core/VNState/SysVars.h"
#include "88.Managers/RenderMgr/GLState/GLState.h"
#include "Platform/Gl/RenderState.h"
#include "RenderScene.h"

namespace tdl {
namespace {

// Odd, so that row 9 / 2 = 4 runs through the exact centre, well away from the outline's
// horizontal edges.
constexpr int kSize = 9;
constexpr CoreMath::Colour kGreen{0, 255, 0, 255};

// The unit cube to three quarters of the window: its outline crosses the middle row twice.
CoreMath::Matrix4 Box() { return CoreMath::Matrix4::Scaling({1.5f, 1.5f, 1.5f}); }

class WireframeTest : public test::RenderSceneTest {
protected:
    void SetUp() override {
        test::RenderSceneTest::SetUp();
        // A skip in the base SetUp() only returns from that function, so without this line the
        // code below would use a null gl.
        if (IsSkipped()) return;
        gl->UseWindowTarget(kSize, kSize);
        platform::gl::ClearBound(0.f, 0.f, 0.f, 1.f);
        CGLState::SetBlendMode(BlendAlpha);
    }
    static void Mode(RunMode mode) { CoreHelper::CoreVars().runMode = mode; }

    // The pixels of the middle row in that colour.
    int MiddleRowPixels(std::array<std::uint8_t, 3> rgb) {
        const auto image = gl->ReadPixels();
        int count = 0;
        const std::uint8_t* row = image->Row(kSize / 2);
        for (int x = 0; x < kSize; ++x) {
            // Four bytes a pixel, compared exactly and without alpha: a blended or smoothed pixel
            // does not count.
            if (row[4 * x] == rgb[0] && row[4 * x + 1] == rgb[1] && row[4 * x + 2] == rgb[2]) ++count;
        }
        return count;
    }
};

struct GuardCase {
    const char* name;
    RunMode mode;
    bool boundingBoxes;
    bool force;
    bool drawn;
};

class WireframeGuardTest : public WireframeTest, public testing::WithParamInterface<GuardCase> {};

TEST_P(WireframeGuardTest, OutlinesOnlyWhereAsked) {
    const GuardCase& c = GetParam();
    Mode(c.mode);
    CoreHelper::CoreVars().displayBoundingBoxes = c.boundingBoxes;
    CGLState::GetInstance().RenderWireframe(Box(), kGreen, c.force);
    EXPECT_EQ(MiddleRowPixels({0, 255, 0}), c.drawn ? 2 : 0);
    // A case that draws nothing expects no buffer even after one that made it, so each case has to
    // start with a fresh CGLState.
    EXPECT_EQ(CGLState::GetInstance().HasWireBuffer(), c.drawn) << "made by the first outline drawn";
}

// Force draws in any mode and without the flag; the flag alone works only in the editor.
const GuardCase kGuardCases[] = {
    {"EditorWithTheFlag", RunMode::editor, true, false, true},
    {"EditorWithoutTheFlag", RunMode::editor, false, false, false},
    {"ApplicationWithTheFlag", RunMode::application, true, false, false},
    {"ApplicationForced", RunMode::application, false, true, true},
};

INSTANTIATE_TEST_SUITE_P(Cases, WireframeGuardTest, testing::ValuesIn(kGuardCases),
                         [](const testing::TestParamInfo<GuardCase>& info) { return std::string(info.param.name); });

TEST_F(WireframeTest, AColliderRectangleIsDrawnOverEverythingInMagenta) {
    Mode(RunMode::editor);
    CoreHelper::CoreVars().displayColliders = true;
    for (const bool depthSetting : {true, false}) {
        CoreHelper::SysVars().use_depth_test.setCurVal(depthSetting);
        // A depth buffer at the nearest depth hides whatever is depth tested.
        glClearDepthf(0.f);
        platform::gl::ClearBound(0.f, 0.f, 0.f, 1.f);
        glClearDepthf(1.f);
        // Turned on before each draw, so the rectangle shows only if the call itself gets round
        // the test.
        CGLState::SetDepthTest(true, true);
        CGLState::GetInstance().RenderColliderRect(Box());
        EXPECT_EQ(MiddleRowPixels({255, 0, 255}), 2) << depthSetting;
        // Afterwards the depth test follows the system variable, not the state before the call:
        // with the setting false it ends up off although it was on.
        EXPECT_EQ(glIsEnabled(GL_DEPTH_TEST), depthSetting ? GL_TRUE : GL_FALSE);
    }
}

TEST_F(WireframeTest, AColliderCircleIsAMagentaSphere) {
    Mode(RunMode::editor);
    CGLState::GetInstance().RenderColliderSphere(Box());
    EXPECT_EQ(MiddleRowPixels({255, 0, 255}), 0) << "the collider display is off";
    CoreHelper::CoreVars().displayColliders = true;
    CGLState::GetInstance().RenderColliderSphere(CoreMath::Matrix4::Scaling({0.75f, 0.75f, 0.75f}));
    // Only a lower bound, as further lines of the sphere may cross the row as well.
    EXPECT_GE(MiddleRowPixels({255, 0, 255}), 2);
}

}  // namespace
}  // namespace tdl
