#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "00.Core/CoreHelper.h"
#include "00.Core/CoreVars.h"
#include "00.Core/VNState/Entities.h"
#include "00.Core/VNState/SysVars.h"
#include "80.Obj/System/Cursor/NCursor.h"
#include "81.Components/SpriteAnimation/CSpriteAnimationCtrl.h"
#include "81.Components/Transform/CTransform.h"
#include "81.Components/Tween/CTweenCtrl.h"
#include "88.Managers/CameraMgr/CameraMgr.h"
#include "88.Managers/InputMgr/InputMgr.h"
#include "Platform/Gl/GlErrors.h"
#include "Platform/Gl/GlName.h"
#include "Platform/Gl/RenderState.h"
#include "support/GlContext.h"
#include "support/ImageFiles.h"
#include "support/SceneFixture.h"

namespace tdl::test {
namespace {

using Rgba = std::array<std::uint8_t, 4>;
using Vec2 = CoreMath::Vector2<float>;

constexpr int kSize = 200;
constexpr Rgba kOrange{255, 128, 0, 255};
constexpr Rgba kClear{0, 0, 0, 0};
constexpr double kFrameMs = 100.0;

// The engine's own cursor on a game of 200 × 200 pixels, the window as large; the pointer is
// put where the test says, and frames of 100 ms pass.
class CursorTest : public SceneTest {
protected:
    void SetUp() override {
        Start(false);
        project.Write("Data/Images/pointer.png", Png8(32, 32, 4, std::vector<std::uint8_t>(32 * 32 * 4, 0)));
        std::vector<std::uint8_t> orange;
        for (int i = 0; i < 32 * 32; ++i) orange.insert(orange.end(), kOrange.begin(), kOrange.end());
        project.Write("Data/Images/orange.png", Png8(32, 32, 4, orange));
    }

    void Start(bool gameplay) {
        runner.reset();
        ScriptRunner::Options options;
        options.gameplay = gameplay;
        options.frameMs = kFrameMs;
        runner = std::make_unique<ScriptRunner>(project, options);
        Line(1);
        std::ignore = runner->Host().SetWindowSize({kSize, kSize});
        CCameraMgr::GetInstance().setBackbufferSize({kSize, kSize});
        CoreHelper::CoreVars().viewportSize = {kSize, kSize};
        runner->Log();
    }

    static NCursor& Cursor() { return *CoreHelper::Entities().pMouseCursor; }
    static CTransform& Transform() { return Cursor().GetState().GetComponent<CTransform>(); }
    static void Pointer(Vec2 window) { CInputMgr::GetInstance().UpdateMouseTdlPosition(window); }
    bool SystemCursorShown() { return runner->Host().IsSystemCursorShown(); }
    // A frame passes: the clock moves on, then the cursor's update.
    void Update() {
        runner->StepFrames(1);
        Cursor().Update();
    }
};

TEST_F(CursorTest, TheEngineMakesOneCursorThatFollowsThePointer) {
    ASSERT_TRUE(CoreHelper::Entities().pMouseCursor);
    EXPECT_EQ(Cursor().getName(), L"vn_mousecursor");
    EXPECT_EQ(Cursor().getNType(), NType::sysMouseCursor);
    EXPECT_FALSE(Cursor().PassesRenderFilter());
    Pointer({30, 40});
    Update();
    EXPECT_EQ(Transform().GetXY(), Vec2(30, 40));
}

// Without an image the platform pointer shows and nothing is drawn; with one it hides and the
// image is drawn centred on the pointer; "none" brings the platform pointer back.
TEST_F(CursorTest, AnImageReplacesThePlatformPointer) {
    GlContext* gl = GlContext::Shared();
    if (!gl) GTEST_SKIP() << GlContext::WhyUnavailable();
    CCameraMgr::GetInstance().UpdateMatrices();
    platform::gl::DrainGlErrors();
    const auto drawn = [gl] {
        gl->UseWindowTarget(kSize, kSize);
        platform::gl::ClearBound(0, 0, 0, 0);
        Cursor().Render();
        return *gl->ReadPixels();
    };
    // Rows are read bottom first; the game's y runs down.
    const auto at = [](const platform::Image& image, int x, int y) {
        const std::uint8_t* p = image.Row(kSize - 1 - y) + 4 * x;
        return Rgba{p[0], p[1], p[2], p[3]};
    };

    Pointer({100, 100});
    runner->Host().ShowSystemCursor(false);
    platform::Image image = drawn();
    EXPECT_TRUE(SystemCursorShown());
    EXPECT_EQ(at(image, 100, 100), kClear);

    Line(2);
    ASSERT_TRUE(Cursor().SetImage(L"orange.png"));
    EXPECT_EQ(Cursor().GetState().GetComponent<CTransform>().GetBounds().x, 32.f);
    image = drawn();
    EXPECT_FALSE(SystemCursorShown());
    // The 32 × 32 image lies from (84, 84) to (115, 115): its middle on the pointer.
    for (const auto& [x, y] : {std::pair{84, 84}, {115, 84}, {84, 115}, {115, 115}, {100, 100}}) {
        EXPECT_EQ(at(image, x, y), kOrange) << x << "," << y;
    }
    for (const auto& [x, y] : {std::pair{83, 100}, {116, 100}, {100, 83}, {100, 116}}) {
        EXPECT_EQ(at(image, x, y), kClear) << x << "," << y;
    }
    EXPECT_EQ(Transform().GetXY(), Vec2(100, 100)) << "the transform follows the pointer again";

    // A save screenshot leaves the cursor out and the platform pointer as it is.
    runner->Host().ShowSystemCursor(true);
    runner->Log();
    CoreHelper::CoreVars().engineState = EngineState::save_screenshot;
    image = drawn();
    CoreHelper::CoreVars().engineState = EngineState::normal;
    EXPECT_EQ(at(image, 100, 100), kClear);
    EXPECT_TRUE(SystemCursorShown());
    EXPECT_THAT(runner->Log(), testing::Contains(L"NOT SAVING IN SS: vn_mousecursor"));

    Line(3);
    ASSERT_TRUE(Cursor().SetImage(L"none"));
    image = drawn();
    EXPECT_TRUE(SystemCursorShown());
    EXPECT_EQ(at(image, 100, 100), kClear);

    EXPECT_TRUE(platform::gl::DrainGlErrors().empty());
    platform::gl::SetDepthTest(false);
}

TEST_F(CursorTest, AnImageThatDoesNotLoadFails) {
    EXPECT_FALSE(Cursor().SetImage(L"missing.png"));
    EXPECT_FALSE(Cursor().GetState().GetComponent<CSpriteAnimationCtrl>().GetCurrentTextureInfo_Optional());
}

// The image is part of the line-tracked state: going back before the line that set it
// brings back the image of that earlier line.
TEST_F(CursorTest, ARollbackRestoresTheEarlierImage) {
    const auto texture = [] {
        const auto info = Cursor().GetState().GetComponent<CSpriteAnimationCtrl>().GetCurrentTextureInfo_Optional();
        return info ? info->texture : nullptr;
    };
    project.Write("Data/Images/green.png", Png8(32, 32, 3, std::vector<std::uint8_t>(32 * 32 * 3, 200)));
    Line(5);
    ASSERT_TRUE(Cursor().SetImage(L"orange.png"));
    const auto orange = texture();
    Line(9);
    ASSERT_TRUE(Cursor().SetImage(L"green.png"));
    const auto green = texture();
    ASSERT_TRUE(orange && green && orange != green);
    Line(7);
    EXPECT_EQ(texture(), orange);
    Line(3);
    EXPECT_EQ(texture(), nullptr);
}

// Resting for the setting's time hides the cursor and the platform pointer; a movement shows
// them again and starts the count anew. A setting of 0 never hides.
TEST_F(CursorTest, AutoHideAfterThePointerRested) {
    Pointer({50, 50});
    Update();  // the cursor reaches the pointer
    for (int i = 0; i < 40; ++i) Update();
    EXPECT_TRUE(Cursor().IsVisible()) << "no auto-hide without the setting";

    CoreHelper::SysVars().mouseCursorAutoHide_ms.pushCurVal() = 2000;
    for (int i = 0; i < 19; ++i) Update();
    EXPECT_TRUE(Cursor().IsVisible());
    Update();
    EXPECT_FALSE(Cursor().IsVisible());
    Cursor().Render();
    EXPECT_FALSE(SystemCursorShown()) << "hidden even without an image";

    Pointer({51, 50});
    Update();
    EXPECT_TRUE(Cursor().IsVisible());
    Cursor().Render();
    EXPECT_TRUE(SystemCursorShown());
    for (int i = 0; i < 19; ++i) Update();
    EXPECT_TRUE(Cursor().IsVisible()) << "the count started again at the movement";
    Update();
    EXPECT_FALSE(Cursor().IsVisible());
}

// A tween on the cursor pauses the movement test and the auto-hide timer; the pointer still
// places the cursor, over whatever the tween moves.
TEST_F(CursorTest, ARunningTweenPausesAutoHide) {
    Start(true);  // outside play mode a tween jumps to its end
    CoreHelper::SysVars().mouseCursorAutoHide_ms.pushCurVal() = 2000;
    Pointer({50, 50});
    Update();
    CTweenCtrl& tweens = Cursor().GetState(NStateGetMethod::PUSH).GetComponent<CTweenCtrl>();
    TweenInfo move(&Cursor(), TweenType::MoveX, TweenMethod::Linear,
                   {TweenInfo::DurationType::total_time_ms, 60000, false}, {0}, {300}, false);
    ASSERT_TRUE(tweens.PushTween(move));
    ASSERT_TRUE(tweens.HasTweens());
    for (int i = 0; i < 30; ++i) Update();
    EXPECT_TRUE(Cursor().IsVisible());
    EXPECT_EQ(Transform().GetXY(), Vec2(50, 50));

    tweens.ClearTweens();
    for (int i = 0; i < 19; ++i) Update();
    EXPECT_TRUE(Cursor().IsVisible()) << "the count starts when the tweens end";
    Update();
    EXPECT_FALSE(Cursor().IsVisible());
}

// The last cursor gone, the platform pointer shows again.
TEST_F(CursorTest, ALostCursorGivesThePointerBack) {
    runner->Host().ShowSystemCursor(false);
    CoreHelper::Entities().pMouseCursor.reset();
    EXPECT_TRUE(SystemCursorShown());
}

}  // namespace
}  // namespace tdl::test
