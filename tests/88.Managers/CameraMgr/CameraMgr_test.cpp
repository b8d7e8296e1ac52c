/*
 * Checks the matrices CCameraMgr builds, mainly by projecting points and comparing where they land
 * in an 800 by 600 window. Changes to the camera's transform or depth range show only after
 * UpdateMatrices(), whereas the mode that chooses between the 2D and 3D projection is read at each
 * query. A relationship number says how an object relates to the camera, and 0 follows the
 * camera's mode. The last tests cover resizing and the free camera, which reads the current
 * frame's input.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>
#include <optional>

#include "00.Core/CoreHelper.h"
#include "00.Core/CoreState.h"
#include "00.Core/InputReport.h"
#include "00.Core/VNState/Entities.h"
#include "00.Core/VNState/VNState.h"
#include "80.Obj/00/SceneSide.h"
#include "80.Obj/Camera/NCamera.h"
#include "80.Obj/Empty/NEmpty.h"
#include "81.Components/Transform/CTransform.h"
#include "88.Managers/CameraMgr/CameraMgr.h"
#include "88.Managers/InputMgr/InputMgr.h"
#include "88.Managers/TimeMgr/TimeMgr.h"
#include "support/SceneFixture.h"

namespace tdl::test {
namespace {

using CoreMath::Matrix4;
using testing::ElementsAre;
using testing::HasSubstr;
using Vec3 = CoreMath::Vector3<float>;

constexpr int kWidth = 800;
constexpr int kHeight = 600;
// Values for the `relationship` argument of the matrix queries; the plain 0 used in the tests is
// the ordinary case, which takes its projection from the camera's mode.
constexpr int kOnCamera = 1;
constexpr int k2DView = 2;
constexpr int k3DView = 3;
constexpr int kLockY = 4;
constexpr int kSkybox = 6;

// A point on the window in pixels from its top-left corner, and its depth in clip space.
struct WindowPoint {
    float x;
    float y;
};

class CameraMgrTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        // Setting the size resets the camera, so it has to come before a test moves, turns or
        // scales it.
        Cameras().setBackbufferSize({kWidth, kHeight});
        Cameras().UpdateMatrices();
    }

    static CCameraMgr& Cameras() { return CCameraMgr::GetInstance(); }
    static sCamera& CameraState() { return CoreHelper::Entities().pCamera->GetState(NStateGetMethod::PUSH); }
    static CTransform& CameraTransform() { return CameraState().GetComponent<CTransform>(); }

    static WindowPoint OnWindow(const Matrix4& matrix, Vec3 point) {
        const Vec3 ndc = matrix.TransformPoint(point);
        // Clip coordinates run from -1 to 1 with y upwards, window pixels from the top left with y
        // downwards, hence the flipped y. The clip point (0, 0) becomes (400, 300), and (-1, 1)
        // becomes (0, 0).
        return {(ndc.x + 1.f) * 0.5f * kWidth, (1.f - ndc.y) * 0.5f * kHeight};
    }
    static WindowPoint Drawn(int relationship, Vec3 point) {
        return OnWindow(Cameras().GetViewProjectionMatrix(relationship), point);
    }
};

// Evaluates the point expression once and stores it, then allows a hundredth of a pixel on each
// axis. The do-while makes the macro a single statement.
#define EXPECT_AT(point, px, py)        \
    do {                                \
        const WindowPoint p_ = (point); \
        EXPECT_NEAR(p_.x, (px), 1e-2f); \
        EXPECT_NEAR(p_.y, (py), 1e-2f); \
    } while (false)

TEST_F(CameraMgrTest, AResetTwoDimensionalCameraShowsGamePixelsFromTheTopLeft) {
    EXPECT_AT(Drawn(0, {400.f, 300.f, 0.f}), 400.f, 300.f);
    EXPECT_AT(Drawn(0, {0.f, 0.f, 0.f}), 0.f, 0.f);
    EXPECT_AT(Drawn(0, {800.f, 600.f, 0.f}), 800.f, 600.f);
    const Vec3 depth = Cameras().GetViewProjectionMatrix(0).TransformPoint({0.f, 0.f, 0.f});
    EXPECT_GT(depth.z, -1.f);
    EXPECT_LT(depth.z, 1.f) << "layer 0 lies within the depth range";
}

TEST_F(CameraMgrTest, OnCameraObjectsStayInWindowPixelsWhateverTheCamera) {
    CTransform& camera = CameraTransform();
    camera.SetXY({123.f, -45.f});
    camera.SetRotation({0.f, 0.f, 30.f});
    camera.SetScale({200.f, 200.f, 100.f});
    Cameras().UpdateMatrices();
    EXPECT_AT(Drawn(kOnCamera, {10.f, 20.f, 0.f}), 10.f, 20.f);
    EXPECT_AT(Drawn(kOnCamera, {790.f, 590.f, 0.f}), 790.f, 590.f);
    // The camera's own objects follow its position.
    EXPECT_AT(Drawn(0, {523.f, 255.f, 0.f}), 400.f, 300.f);
}

TEST_F(CameraMgrTest, ADoubleTwoDimensionalScaleHalvesTheView) {
    CameraTransform().SetScale({200.f, 200.f, 100.f});
    Cameras().UpdateMatrices();
    EXPECT_AT(Drawn(0, {400.f, 300.f, 0.f}), 400.f, 300.f);
    // Scale is in percent. The point lies 200 right of and 150 below the middle, which doubles to
    // 400 and 300 and lands on the window's bottom right corner.
    EXPECT_AT(Drawn(0, {600.f, 450.f, 0.f}), 800.f, 600.f);
    EXPECT_AT(Drawn(0, {200.f, 150.f, 0.f}), 0.f, 0.f);
}

TEST_F(CameraMgrTest, ADoubleDepthScaleHalvesTheFieldOfView) {
    // Type 0 is the perspective mode; the 2D projection that the reset camera uses has no field of
    // view.
    CameraState()._mode.type = 0;
    CameraTransform().SetScale({100.f, 100.f, 200.f});
    Cameras().UpdateMatrices();
    const Matrix4& projection = Cameras().GetProjectionMatrix(0);
    // In a perspective matrix this entry is 1 / tan(half the vertical angle), so the arc tangent
    // of its inverse gives the half angle back. The sign is taken off because y is flipped.
    const float half_fov = std::atan(1.f / std::fabs(projection.At(1, 1)));
    EXPECT_NEAR(2.f * half_fov * 180.f / 3.1415927f, 22.5f, 1e-3f);
    EXPECT_LT(projection.At(1, 1), 0.f) << "y grows downwards";
    EXPECT_GT(projection.At(0, 0), 0.f) << "x grows to the right";
    // Straight ahead of the eye is the window's middle.
    EXPECT_AT(Drawn(0, {400.f, 300.f, 0.f}), 400.f, 300.f);
    const WindowPoint right_down = Drawn(0, {500.f, 400.f, 0.f});
    EXPECT_GT(right_down.x, 400.f);
    EXPECT_GT(right_down.y, 300.f);
}

TEST_F(CameraMgrTest, TheRelationshipsPickTheirMatrices) {
    CameraState()._mode.type = 0;
    Cameras().UpdateMatrices();
    CTransform object;
    object.SetXY({10.f, 20.f});
    // Grouped as projection * (view * world) because the comparison is exact: floating-point
    // products depend on the grouping, and another order could differ in the last bits.
    const Matrix4 two_d =
        Cameras().GetProjectionMatrix(k2DView) * (Cameras().GetViewMatrix(k2DView) * object.GetTransformWorld());
    EXPECT_EQ(Cameras().GetTransformationProjectionMatrix(object, k2DView), two_d);
    EXPECT_EQ(Cameras().GetProjectionMatrix(0), Cameras().GetProjectionMatrix(k3DView));
    // The mode is 3D here, yet 2DView keeps the flat projection.
    EXPECT_FALSE(Cameras().GetProjectionMatrix(0) == Cameras().GetProjectionMatrix(k2DView));
    EXPECT_EQ(Cameras().GetViewProjectionMatrix(k2DView), Cameras().GetViewProjectionMatrix(0))
        << "the view-projection query follows the camera's mode for 2DView";
    // A number that is no known relationship is treated like 0.
    EXPECT_EQ(Cameras().GetViewProjectionMatrix(99), Cameras().GetViewProjectionMatrix(0));
    const std::optional<Matrix4> drawn = SceneSide::Installed().ViewProjection(k2DView);
    ASSERT_TRUE(drawn);
    EXPECT_EQ(*drawn, Cameras().GetProjectionMatrix(k2DView) * Cameras().GetViewMatrix(k2DView))
        << "drawn objects take the projection of their relationship";
}

// A frozen object's product is kept for the frame's second question; each change that gives
// another product must show at the next question: the camera's mode, matrices made anew, the
// object thawed and moved (a new frame, or a move within the frame), another relationship.
TEST_F(CameraMgrTest, AKeptProductFollowsEveryChangeOfWhatItIsMadeOf) {
    CTransform object;
    object.SetXYR({30.f, 40.f, 1.f});
    object.SetBounds({10.f, 10.f, 0.f});
    // Freezes the object's world matrix for the frame, the state in which its product may be kept.
    object.Update_Last();
    // Builds the expected product from its two factors at the moment of the call, while `asked`
    // goes through the query that may answer with a kept one.
    const auto fresh = [&](int relationship) {
        return Cameras().GetProjectionMatrix(relationship) *
               Cameras().GetTransformationViewMatrix(object, relationship);
    };
    const auto asked = [&](int relationship) {
        return Cameras().GetTransformationProjectionMatrix(object, relationship);
    };

    const Matrix4 first = asked(0);
    EXPECT_EQ(first, fresh(0));
    EXPECT_EQ(asked(0), first);

    // Changes the mode without UpdateMatrices(): the projection choice is part of what a kept
    // product depends on, not just the matrices themselves.
    CameraState()._mode.type = 0;
    const Matrix4 threeD = asked(0);
    EXPECT_EQ(threeD, fresh(0));
    EXPECT_FALSE(threeD == first) << "the camera's mode picks another projection";

    CameraTransform().SetXY({-50.f, 20.f});
    Cameras().UpdateMatrices();
    const Matrix4 moved = asked(0);
    EXPECT_EQ(moved, fresh(0));
    EXPECT_FALSE(moved == threeD) << "matrices made anew";

    // Update_First() thaws the object for a new frame, the move follows, and Update_Last() freezes
    // it again; in this order the new position is what gets frozen.
    object.Update_First();
    object.SetXY({70.f, 80.f});
    object.Update_Last();
    const Matrix4 nextFrame = asked(0);
    EXPECT_EQ(nextFrame, fresh(0));
    EXPECT_FALSE(nextFrame == moved) << "the object moved between two frames";

    object.InvalidateWorldCache();
    object.SetXY({-5.f, 6.f});
    EXPECT_EQ(asked(0), fresh(0)) << "a move within the frame";

    object.Update_Last();
    // The object stays frozen while the relationship changes from one question to the next, so a
    // product kept for one must not answer for another.
    for (const int relationship : {0, k2DView, kOnCamera, k3DView, kSkybox}) {
        EXPECT_EQ(asked(relationship), fresh(relationship)) << relationship;
    }
}

// The mode that picks the projection is the camera's of the top story state, read anew at
// every question: a state pushed over the first with a camera of its own decides while it is
// on top, one without entities has no camera (two dimensions), and the first decides again.
TEST_F(CameraMgrTest, TheTopStoryStatesCameraPicksTheProjection) {
    const Matrix4 twoD = Cameras().GetProjectionMatrix(k2DView);
    const Matrix4 threeD = Cameras().GetProjectionMatrix(k3DView);
    ASSERT_EQ(Cameras().GetProjectionMatrix(0), twoD);
    auto top = std::make_shared<VNState>();
    top->pEntities = std::make_shared<Entities>();
    top->pEntities->pCamera = NCamera::Create();
    // The new state's camera is 3D while the first state's is still 2D, so the projection tells
    // which of the two was asked.
    top->pEntities->pCamera->GetState(NStateGetMethod::PUSH)._mode.type = 0;
    std::deque<std::shared_ptr<VNState>>& states = CoreState::Current()->vnstates;
    states.push_back(top);
    EXPECT_EQ(Cameras().GetProjectionMatrix(0), threeD);
    // `top` shares its state with the stack, so this takes the entities away from the state that
    // is currently on top.
    top->pEntities.reset();
    EXPECT_EQ(Cameras().GetProjectionMatrix(0), twoD);
    states.pop_back();
    CameraState()._mode.type = 0;
    EXPECT_EQ(Cameras().GetProjectionMatrix(0), threeD);
}

TEST_F(CameraMgrTest, LockYTurnsTheObjectAgainstTheCameraAndPutsItBack) {
    CameraState()._mode.type = 0;
    CameraTransform().SetRotation({0.f, 30.f, 0.f});
    Cameras().UpdateMatrices();
    CTransform object;
    object.SetRotation({5.f, 40.f, 0.f});
    // LockY subtracts the camera's y rotation from the object's for this one product: 40 - 30 =
    // 10, the angle given to `turned` below. The x rotation of 5 is not touched.
    const Matrix4 locked = Cameras().GetTransformationViewMatrix(object, kLockY);
    EXPECT_EQ(object.GetRotation(), (Vec3{5.f, 40.f, 0.f}));

    CTransform turned;
    turned.SetRotation({5.f, 10.f, 0.f});
    EXPECT_EQ(locked, Cameras().GetViewMatrix(0) * turned.GetTransformWorld());
    EXPECT_EQ(object.GetTransformWorld(), CTransform(object).GetTransformWorld())
        << "the object's own world matrix is not left turned";
}

TEST_F(CameraMgrTest, TheSkyboxTurnsWithTheCameraButDoesNotMove) {
    // Held by value, so the UpdateMatrices() calls below cannot change what is compared against.
    const Matrix4 before = Cameras().GetViewMatrix(kSkybox);
    CameraTransform().SetXYR({300.f, -200.f, 50.f});
    Cameras().UpdateMatrices();
    EXPECT_EQ(Cameras().GetViewMatrix(kSkybox), before);
    CameraTransform().SetRotation({0.f, 45.f, 0.f});
    Cameras().UpdateMatrices();
    EXPECT_FALSE(Cameras().GetViewMatrix(kSkybox) == before);
}

TEST_F(CameraMgrTest, AnInfiniteFarValueGivesTheInfinitePerspective) {
    // Near and far are stored as negative z values, so this is a near plane 2 units ahead and no
    // far limit.
    CameraState()._mode = {0, -2.f, -std::numeric_limits<float>::infinity()};
    Cameras().UpdateMatrices();
    const Matrix4& projection = Cameras().GetProjectionMatrix(k3DView);
    EXPECT_EQ(projection.At(2, 2), -1.f);
    // The perspective without a far plane has twice the near value here, 2 * -2 = -4. The first
    // index is the column, so At(2, 3) below is the entry that makes w equal to -z.
    EXPECT_EQ(projection.At(3, 2), -4.f);
    EXPECT_EQ(projection.At(2, 3), -1.f);
}

// Values a save may bring: mode 0 with near and far 0, a scale of 0. The 3D matrices are
// then not finite, and nothing fails. (A 2D scale of 0 squeezes the view to a point.)
TEST_F(CameraMgrTest, DegenerateCameraValuesGiveMatricesThatAreNotFinite) {
    struct Case {
        const char* name;
        CameraMode mode;
        // Equal near and far values leave a depth range of zero to divide by. The second case
        // keeps a usable range, so there the scale alone breaks the 3D matrices.
        float scale;
    } cases[] = {
        {"3D, near and far 0", {0, 0.f, 0.f}, 100.f},
        {"3D, scale 0", {0, -1.f, -400000.f}, 0.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CameraState()._mode = c.mode;
        CameraTransform().SetScale({c.scale, c.scale, c.scale});
        Cameras().UpdateMatrices();
        const auto& values = Cameras().GetViewProjectionMatrix(0).Data();
        EXPECT_FALSE(std::all_of(values.begin(), values.end(), [](float v) { return std::isfinite(v); }));
        // Objects placed in window pixels do not depend on the camera's values and still land
        // where they should.
        EXPECT_AT(Drawn(kOnCamera, {10.f, 20.f, 0.f}), 10.f, 20.f);
    }
}

TEST_F(CameraMgrTest, TheBackBufferSizeResetsTheCamera) {
    CameraTransform().SetXY({40.f, 40.f});
    Cameras().setBackbufferSize({640, 480});
    EXPECT_EQ(CoreHelper::CoreVars().viewportSize, (CoreMath::Vector2<int>{640, 480}));
    EXPECT_EQ(Cameras().GetBackbufferSize(), (CoreMath::Vector2<int>{640, 480}));
    // The resize puts the camera back to position (0, 0) and gives it the new size as its bounds.
    EXPECT_EQ(CameraTransform().GetXY(), (CoreMath::Vector2<float>{0.f, 0.f}));
    EXPECT_EQ(CameraTransform().GetBounds(), (Vec3{640.f, 480.f, 0.f}));

    // With no camera to reset, the resize reports one failed check and returns.
    CoreHelper::Entities().pCamera.reset();
    Cameras().setBackbufferSize({320, 200});
    EXPECT_THAT(runner->FailedChecks(), ElementsAre(HasSubstr("FAILED CHECK: camera")));
}

TEST_F(CameraMgrTest, TheFreeCameraActsOnTheFirstKeyHeld) {
    // One frame has to pass first, because the step below comes from the time manager's frame
    // delta.
    runner->StepFrames(1);
    // The step for one update: a delta of 20 ms gives 20 / 1000 * 15 = 0.3.
    const float f = static_cast<float>(CTimeMgr::GetInstance().GetDeltaUpdateMs()) / 1000.f * 15.f;
    ASSERT_GT(f, 0.f);
    CCameraMgr& cameras = Cameras();
    cameras._free_camera = CCameraMgr::kFreeCameraMoving;
    // Key states are written straight into the current frame's data, and Update() is called
    // directly, so no new frame replaces them in between.
    auto& keys = CInputMgr::GetInstance().CurFrameData().tdlkey_states;
    const Vec3 start = cameras._free_camera_transform.GetXYR();
    keys[L"w"].state = TdlKeyState::pressed;
    keys[L"q"].state = TdlKeyState::pressed;
    cameras.Update();
    // Both w and q are held, but one update handles a single key: z drops by f and the rotation
    // stays 0.
    EXPECT_NEAR(cameras._free_camera_transform.GetXYR().z, start.z - f, 1e-4f) << "w moves forward by f * 100 in z";
    EXPECT_EQ(cameras._free_camera_transform.GetRotation().z, 0.f) << "q waits while w acts";

    keys[L"w"].state = TdlKeyState::none;
    cameras.Update();
    // With w released q gets its turn. Turning by -f from 0 is stored as 360 - f, since the angle
    // is wrapped into one full turn.
    EXPECT_NEAR(cameras._free_camera_transform.GetRotation().z, 360.f - f, 1e-3f);

    keys[L"q"].state = TdlKeyState::down;
    // With any switch value but kFreeCameraMoving the held keys are ignored, so w must leave the
    // position as it was.
    cameras._free_camera = 2;
    const Vec3 before = cameras._free_camera_transform.GetXYR();
    keys[L"w"].state = TdlKeyState::pressed;
    cameras.Update();
    EXPECT_EQ(cameras._free_camera_transform.GetXYR(), before) << "only switch 1 moves the free camera";
    cameras.UpdateMatrices();
    EXPECT_AT(Drawn(0, {400.f, 300.f, 0.f}), 400.f, 300.f);
}

// The wheel zooms the free camera by k = dt / 1000 * 15 of its x and y scale a frame, in the
// wheel's direction whatever the amount; z keeps its scale.
TEST_F(CameraMgrTest, TheWheelZoomsTheFreeCamera) {
    struct Case {
        const char* name;
        std::int32_t wheel;
        float direction;
    };
    const Case cases[] = {{"Up", 1, 1.f}, {"DownTwoSteps", -2, -1.f}, {"Still", 0, 0.f}};
    // The engine updates while a script runs.
    project.Write("Data/Scripts/main.txt", "wait\n");
    ASSERT_TRUE(runner->Start(L"main.txt"));
    CCameraMgr& cameras = Cameras();
    cameras._free_camera = CCameraMgr::kFreeCameraMoving;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The scale carries over from one case to the next, so the comparison starts from the
        // value just before this frame.
        const Vec3 before = cameras._free_camera_transform.GetScale();
        if (c.wheel != 0) runner->Host().Input().Queue(InputReport::Wheel(c.wheel));
        runner->StepFrames(1);
        // Read after the step, so it is the delta the zoom itself used. With 20 ms k is 0.3: one
        // step up takes a scale of 100 to 130, and two steps down then take 130 to 91, the same
        // factor as a single step.
        const float k = static_cast<float>(CTimeMgr::GetInstance().GetDeltaUpdateMs()) / 1000.f * 15.f;
        ASSERT_GT(k, 0.f);
        const Vec3 after = cameras._free_camera_transform.GetScale();
        EXPECT_NEAR(after.x, before.x * (1.f + c.direction * k), 1e-3f);
        EXPECT_NEAR(after.y, before.y * (1.f + c.direction * k), 1e-3f);
        EXPECT_EQ(after.z, before.z);
    }
}

}  // namespace
}  // namespace tdl::test
