/*
 * Drives the scene's camera through reset, 2D and 3D following, range limits and the render step,
 * and checks where its centre ends up. A following test adds a target object, passes settings that
 * name it to SetFollow or SetFollow3D, runs an update directly or through engine frames, and reads
 * the camera's transform back. The transform stores a corner while goals and ranges are about the
 * centre, so the helpers convert between the two using the back buffer size set beforehand.
 * Settings belong to the script line on which they were pushed, which some tests use by moving
 * between lines.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "00.Core/CoreHelper.h"
#include "00.Core/CoreMgr.h"
#include "80.Obj/Camera/DampedApproach.h"
#include "80.Obj/Camera/NCamera.h"
#include "80.Obj/Empty/NEmpty.h"
#include "81.Components/Transform/CTransform.h"
#include "88.Managers/CameraMgr/CameraMgr.h"
#include "support/GlContext.h"
#include "support/SceneFixture.h"

namespace tdl::test {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using Vec3 = CoreMath::Vector3<float>;

constexpr int kWidth = 800;
constexpr int kHeight = 600;

class NCameraTest : public SceneTest {
protected:
    // Fixes the size that CameraCenter takes for granted. Tests that call Begin set it once more
    // afterwards, for the same reason.
    void SetUp() override {
        SceneTest::SetUp();
        CCameraMgr::GetInstance().setBackbufferSize({kWidth, kHeight});
    }

    static NCamera& Camera() { return *CoreHelper::Entities().pCamera; }
    static CTransform& CameraTransform() { return Camera().GetState().GetComponent<CTransform>(); }
    // Adds half the back buffer to the stored corner: a camera at (0, 0, 3000) has its centre at
    // (400, 300, 3000). Rotation and scale are left out of the sum.
    static Vec3 CameraCenter() {
        const Vec3 p = CameraTransform().GetXYR();
        return {p.x + 0.5f * kWidth, p.y + 0.5f * kHeight, p.z};
    }

    // An empty object of 100x50 pixels whose centre is at (x, y) on layer r.
    static std::shared_ptr<NEmpty> Target(const tstring& name, Vec3 center_xyr) {
        auto target = NEmpty::Create(name);
        EXPECT_TRUE(Objects().AddToEntities(target));
        CTransform& t = target->GetState(NStateGetMethod::PUSH).GetComponent<CTransform>();
        t.SetBounds({100.f, 50.f, 0.f});
        // Takes off half of the 100x50 bounds, so a centre of (300, 200) is stored as the corner
        // (250, 175).
        t.SetXYR({center_xyr.x - 50.f, center_xyr.y - 25.f, center_xyr.z});
        return target;
    }

    // Follows x and y but not r, and still gives r an offset of 5, so a wrongly followed axis
    // would show. With the default smoothing of 0 a single update is enough to reach the goal.
    static CameraFollowSettings FollowXY(const tstring& name, float smoothing = 0.f) {
        CameraFollowSettings settings;
        settings.target_name = name;
        settings.follow_xyr = {true, true, false};
        settings.offset_xyr = {10, -20, 5};
        settings.approx_time_to_target_ms = smoothing;
        return settings;
    }
};

TEST_F(NCameraTest, ResetFitsTheBackBufferAndClearsTheSettings) {
    NCamera& camera = Camera();
    EXPECT_EQ(camera.getName(), L"vn_sys_camera");
    EXPECT_EQ(camera.getNType(), NType::sysCamera);
    Line(2);
    sCamera& state = camera.GetState(NStateGetMethod::PUSH);
    state._mode = {3, -5.f, -50.f};
    state._range_x = {{10.f, 20.f}, true};
    state._follow_settings3d.distance = 7.f;
    state._follow_settings3d.target_name = L"someone";
    state._follow_settings.offset_xyr = {1, 2, 3};
    CTransform& moved = state.GetComponent<CTransform>();
    moved.SetXY({40.f, 50.f});
    moved.SetRotation({10.f, 20.f, 30.f});
    moved.SetScale({50.f, 50.f, 50.f});

    ASSERT_TRUE(camera.Reset());
    const sCamera& reset = camera.GetState();
    EXPECT_EQ(reset._mode.type, 1);
    EXPECT_EQ(reset._mode._near, -1.f);
    EXPECT_EQ(reset._mode._far, -400000.f);
    EXPECT_FALSE(reset._range_x.set);
    EXPECT_EQ(reset._range_x.bounds, (CoreMath::Vector2<float>{10.f, 20.f})) << "a cleared range keeps its values";
    // The 2D follow loses its offset as well, whereas the 3D follow loses its target name and
    // keeps its distance.
    EXPECT_EQ(reset._follow_settings.offset_xyr, (CoreMath::Vector3<int>{0, 0, 0}));
    EXPECT_EQ(reset._follow_settings3d.target_name, L"");
    EXPECT_EQ(reset._follow_settings3d.distance, 7.f) << "the 3D follow keeps its values";
    CTransform& t = CameraTransform();
    // The bounds are the back buffer in pixels, and 3000 is the layer that later tests expect the
    // camera to stay on when r is not followed.
    EXPECT_EQ(t.GetBounds(), (Vec3{800.f, 600.f, 0.f}));
    EXPECT_EQ(t.GetXYR(), (Vec3{0.f, 0.f, 3000.f}));
    EXPECT_EQ(t.GetRotation(), (Vec3{0.f, 0.f, 0.f}));
    EXPECT_EQ(t.GetScale(), (Vec3{100.f, 100.f, 100.f}));

    Line(1);
    EXPECT_EQ(camera.GetState()._mode.type, 1) << "moving back to line 1 drops the changes of line 2";
    EXPECT_EQ(camera.GetState()._follow_settings3d.distance, 0.f);
}

TEST_F(NCameraTest, ANegativeBackBufferMakesNoCamera) {
    // One negative side is enough to refuse the camera; the valid height of 600 does not help.
    CoreHelper::CoreVars().viewportSize = {-1, 600};
    EXPECT_EQ(NCamera::Create(), nullptr);
    EXPECT_THAT(runner->FailedChecks(),
                ElementsAre(HasSubstr("FAILED CHECK: viewport_size.x >= 0 && viewport_size.y >= 0")));
}

TEST_F(NCameraTest, BadFollowSettingsAreRefusedAndChangeNothing) {
    Target(L"box", {0.f, 0.f, 0.f});
    Added(L"bare");  // no transform
    // Names a valid target, so that only the smoothing time can be the reason for the refusal.
    CameraFollowSettings negative = FollowXY(L"box", -1.f);
    struct Case {
        const char* name;
        CameraFollowSettings settings;
        const wchar_t* message;
    } cases[] = {
        {"missing", FollowXY(L"nobody"), L"invalid follow target: nobody"},
        {"without transform", FollowXY(L"bare"), L"invalid follow target: bare"},
        {"negative smoothing", negative, L"invalid approx_time_to_target_ms: -1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(Camera().SetFollow(c.settings));
        // Carries the same name and time over to the 3D settings, so both calls must be refused
        // for the same reason and the log holds the same message twice.
        CameraFollowSettings3D settings3d;
        settings3d.target_name = c.settings.target_name;
        settings3d.approx_time_to_target_ms = c.settings.approx_time_to_target_ms;
        EXPECT_FALSE(Camera().SetFollow3D(settings3d));
        EXPECT_THAT(Log(), ElementsAre(HasSubstr(c.message), HasSubstr(c.message)));
        // A refused call must leave the names empty; a stored one would make the next update
        // follow a target that was never accepted.
        EXPECT_EQ(Camera().GetState()._follow_settings.target_name, L"");
        EXPECT_EQ(Camera().GetState()._follow_settings3d.target_name, L"");
    }
}

TEST_F(NCameraTest, SnappingPutsTheFollowedAxesOnTheTargetPlusTheOffset) {
    Target(L"box", {300.f, 200.f, 7.f});
    // The 500 ms of smoothing must not matter to the snap, which has to arrive in one call: 300 +
    // 10 and 200 - 20 give (310, 180).
    ASSERT_TRUE(Camera().SetFollow(FollowXY(L"box", 500.f)));
    Camera().SnapToFollowTarget();
    EXPECT_EQ(CameraCenter(), (Vec3{310.f, 180.f, 3000.f})) << "r is not followed";

    CameraFollowSettings3D settings3d;
    settings3d.target_name = L"box";
    // Accepting a 3D follow clears the 2D target name, which leaves the snap below with nothing to
    // act on, so the camera stays where it was.
    ASSERT_TRUE(Camera().SetFollow3D(settings3d));
    EXPECT_EQ(Camera().GetState()._follow_settings.target_name, L"") << "one kind of following at a time";
    Camera().SnapToFollowTarget();
    EXPECT_EQ(CameraCenter(), (Vec3{310.f, 180.f, 3000.f})) << "only a 2D follow is snapped";
}

TEST_F(NCameraTest, SmoothFollowingPullsOnlyTheFollowedAxisAndJumpsTheLastPixel) {
    Target(L"box", {1000.f, 900.f, 0.f});
    CameraFollowSettings settings;
    settings.target_name = L"box";
    settings.follow_xyr = {true, false, false};
    settings.approx_time_to_target_ms = 500.f;
    ASSERT_TRUE(Camera().SetFollow(settings));
    const Vec3 start = CameraCenter();
    float previous = start.x;
    int frames = 0;
    // The exact comparison can end the loop only because the last pixel is jumped instead of being
    // approached by ever smaller steps. The limit of 1000 frames keeps a stuck camera from hanging
    // the test.
    while (CameraCenter().x != 1000.f && frames < 1000) {
        Camera().UpdateFollow(500.f, 16.f);
        const float x = CameraCenter().x;
        // Strictly greater: every frame has to make progress, and the next check makes sure that
        // none goes past the goal.
        EXPECT_GT(x, previous) << "frame " << frames;
        EXPECT_LE(x, 1000.f);
        previous = x;
        ++frames;
    }
    EXPECT_EQ(CameraCenter().x, 1000.f);
    // At 16 ms a frame, the two limits mean that the way takes more than 160 ms and less than 4.8
    // seconds.
    EXPECT_GT(frames, 10) << "500 ms of smoothing takes more than a few frames";
    EXPECT_LT(frames, 300);
    EXPECT_NEAR(CameraCenter().y, start.y, 1e-3f);
    EXPECT_NEAR(CameraCenter().z, start.z, 1e-3f);
}

TEST_F(NCameraTest, FollowingEndsWhenTheTargetDiesOrCannotBeFound) {
    const auto box = Target(L"box", {0.f, 0.f, 0.f});
    ASSERT_TRUE(Camera().SetFollow(FollowXY(L"box")));
    Line(2);
    ASSERT_TRUE(box->Destroy());
    Camera().Update_Last();
    EXPECT_EQ(Camera().GetState()._follow_settings.target_name, L"");
    EXPECT_THAT(Log(), IsEmpty()) << "a dead target ends the following quietly";

    Line(3);
    // Written straight into the state, because SetFollow would refuse a name that it cannot find.
    Camera().GetState(NStateGetMethod::PUSH)._follow_settings.target_name = L"misspelt";
    Camera().Update_Last();
    // The first update logs the message and clears the name, so the second has no target left to
    // complain about.
    Camera().Update_Last();
    EXPECT_EQ(Camera().GetState()._follow_settings.target_name, L"");
    EXPECT_THAT(Log(), ElementsAre(L"invalid follow target: misspelt")) << "logged once";
}

TEST_F(NCameraTest, MovingBackToAnEarlierLineFollowsThatLinesTarget) {
    Target(L"first", {100.f, 100.f, 0.f});
    Target(L"second", {500.f, 300.f, 0.f});
    ASSERT_TRUE(Camera().SetFollow(FollowXY(L"first")));
    Line(5);
    ASSERT_TRUE(Camera().SetFollow(FollowXY(L"second")));
    Camera().Update_Last();
    EXPECT_EQ(CameraCenter().x, 510.f);
    Line(3);
    Camera().Update_Last();
    EXPECT_EQ(CameraCenter().x, 110.f);
}

TEST_F(NCameraTest, RangesKeepTheCameraCentreWithinBounds) {
    // The crossed ranges fix the order of the tests: the upper bound comes first, and its result
    // is not checked against the lower one. With {100, 50}, both 200 and 70 lie above 50 and
    // become 50, while 20 does not, but lies below 100 and becomes 100.
    struct Case {
        const char* name;
        CoreMath::Vector2<float> range;
        float center;
        float expected;
    } cases[] = {
        {"inside", {0.f, 500.f}, 200.f, 200.f},          {"above", {0.f, 100.f}, 200.f, 100.f},
        {"below", {300.f, 500.f}, 200.f, 300.f},         {"crossed, above both", {100.f, 50.f}, 200.f, 50.f},
        {"crossed, between", {100.f, 50.f}, 70.f, 50.f}, {"crossed, below both", {100.f, 50.f}, 20.f, 100.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sCamera& state = Camera().GetState(NStateGetMethod::PUSH);
        state._range_x = {c.range, true};
        state._range_y = {c.range, true};
        // The range limits the centre and not the corner, so a centre of 200 is set as x = -200.
        state.GetComponent<CTransform>().SetXY({c.center - 0.5f * kWidth, 0.f});
        Camera().ApplyRanges();
        EXPECT_FLOAT_EQ(CameraCenter().x, c.expected);
    }
}

TEST_F(NCameraTest, ThreeDimensionalFollowingStandsBehindTheTurnedTarget) {
    const auto box = Target(L"box", {100.f, 200.f, 10.f});
    // The expected position is built from the centre read after this turn, not from (100, 200),
    // because turning about the object's origin may move its centre.
    box->GetState(NStateGetMethod::PUSH).GetComponent<CTransform>().SetRotation({0.f, 90.f, 0.f});
    CameraFollowSettings3D settings;
    settings.target_name = L"box";
    // Distance counts layers, each worth 100 units in x and y: 5 layers behind the target become
    // 500 units once the target has turned by 90 degrees.
    settings.distance = 5.f;
    settings.offset = {0.f, 30.f};
    ASSERT_TRUE(Camera().SetFollow3D(settings));
    Camera().Update_Last();
    // Turned 90 degrees about y, 500 behind along z becomes 500 along x.
    const Vec3 t = box->GetState().GetComponent<CTransform>().GetCenterWorldXYR();
    const Vec3 center = CameraCenter();
    EXPECT_NEAR(center.x, t.x + 500.f, 1e-2f);
    EXPECT_NEAR(center.y, t.y + 30.f, 1e-2f);
    EXPECT_NEAR(center.z, t.z, 1e-4f);
    // The opposite of 90 degrees is stored as 360 - 90 = 270, while an x of 0 stays 0 and does not
    // become 360.
    EXPECT_EQ(CameraTransform().GetRotation(), (Vec3{0.f, 270.f, 0.f})) << "x and y turned the other way";
}

// In play mode a 3D follow that has come within reach of its goal locks on: a target that
// keeps turning is followed without smoothing; once it stops turning and moves away, the
// camera is smoothed again.
TEST_F(NCameraTest, ATurningTargetKeepsTheThreeDimensionalFollowLockedOn) {
    Begin(true);
    CCameraMgr::GetInstance().setBackbufferSize({kWidth, kHeight});
    const auto box = Target(L"box", {300.f, 200.f, 10.f});
    // Puts the origin in the middle so that turning the box leaves its centre in place. The centre
    // read below then serves as the reference for all ten frames.
    box->GetState(NStateGetMethod::PUSH).GetComponent<CTransform>().SetOrigin({0.5f, 0.5f, 0.f});
    CameraFollowSettings3D settings;
    settings.target_name = L"box";
    settings.distance = 1.f;
    settings.approx_time_to_target_ms = 1000.f;
    ASSERT_TRUE(Camera().SetFollow3D(settings));
    const Vec3 t = box->GetState().GetComponent<CTransform>().GetCenterWorldXYR();
    // Start on the goal of the unturned target: 100 behind it along z, one layer.
    CameraTransform().SetXYR({t.x - 0.5f * kWidth, t.y - 0.5f * kHeight, t.z + 1.f});
    // The camera already stands on its goal, so this update locks the follow on before the turning
    // starts.
    Camera().UpdateFollow3D(16.f);

    for (int frame = 1; frame <= 10; ++frame) {
        const float degrees = 10.f * static_cast<float>(frame);
        box->GetState(NStateGetMethod::PUSH).GetComponent<CTransform>().SetRotation({0.f, degrees, 0.f});
        Camera().UpdateFollow3D(16.f);
        const float radians = degrees * 3.1415927f / 180.f;
        const Vec3 center = CameraCenter();
        // With 1000 ms of smoothing and 16 ms frames, a smoothed camera would lag behind these
        // values. At frame 3, or 30 degrees, the camera must be 50 units to the side and about
        // 0.866 layers behind. The tolerance for z is a hundred times finer because one layer
        // stands for 100 units.
        EXPECT_NEAR(center.x, t.x + 100.f * std::sin(radians), 1e-2f) << "frame " << frame;
        EXPECT_NEAR(center.z, t.z + std::cos(radians), 1e-4f) << "frame " << frame;
    }

    // The rotation stays as it was and the box's x goes from 250 to 900, so the goal moves 650 to
    // the right. A camera that was still locked on would land there at once, beyond the limit of
    // 500.
    box->GetState(NStateGetMethod::PUSH).GetComponent<CTransform>().SetXY({900.f, 200.f});
    Camera().UpdateFollow3D(16.f);
    EXPECT_LT(CameraCenter().x, 500.f) << "a still target far away is approached smoothly";
}

// Through the engine's own frames: in play mode each render step moves the camera a part of
// the way, and once there its matrices show the target, offset, in the window's middle.
TEST_F(NCameraTest, TheRenderStepFollowsSmoothlyInPlayMode) {
    auto* gl = GlContext::Shared();
    if (!gl) GTEST_SKIP() << GlContext::WhyUnavailable();
    // The small target has the same 4:3 shape as the 800x600 back buffer.
    gl->UseWindowTarget(8, 6);
    Begin(true);
    CCameraMgr::GetInstance().setBackbufferSize({kWidth, kHeight});
    Target(L"box", {1000.f, 900.f, 0.f});
    ASSERT_TRUE(Camera().SetFollow(FollowXY(L"box", 200.f)));
    const Vec3 goal{1010.f, 880.f, 3000.f};

    runner->StepFrames(1);
    CoreMgr::GetInstance().Render(true);
    EXPECT_NE(CameraCenter(), goal) << "smoothed: not there in one frame";
    int frames = 1;
    // Again an exact comparison that relies on the final jump, with a limit on the frames so that
    // a follow that never arrives fails instead of looping forever.
    while (CameraCenter() != goal && frames < 300) {
        runner->StepFrames(1);
        CoreMgr::GetInstance().Render(true);
        ++frames;
    }
    EXPECT_EQ(CameraCenter(), goal);
    // Renders once more with the camera at rest, so that the matrix read next belongs to its final
    // position.
    CoreMgr::GetInstance().Render(true);
    // The point is the target's centre plus the offset, on layer 0, and not the centre itself; (0,
    // 0) in device coordinates is the middle of the window.
    const Vec3 ndc = CCameraMgr::GetInstance().GetViewProjectionMatrix(0).TransformPoint({1010.f, 880.f, 0.f});
    EXPECT_NEAR(ndc.x, 0.f, 1e-4f);
    EXPECT_NEAR(ndc.y, 0.f, 1e-4f);
}

TEST(DampedApproachTest, NoSmoothingJumpsAndLongFramesNeverPassTheGoal) {
    EXPECT_EQ(DampedApproach({1.f, 2.f, 3.f}, {4.f, 5.f, 6.f}, 0.f, 16.f), (Vec3{4.f, 5.f, 6.f}));
    Vec3 at{0.f, 0.f, 0.f};
    for (int frame = 0; frame < 20; ++frame) {
        // The frame is twice as long as the smoothing time. A plain step of frame time over
        // smoothing time would be 200 / 100 = 2 and overshoot from 0 to 200. The goal's y is
        // negative to cover movement in the other direction.
        at = DampedApproach(at, {100.f, -50.f, 0.f}, 100.f, 200.f);
        EXPECT_LE(at.x, 100.f) << "frame " << frame;
        EXPECT_GE(at.y, -50.f) << "frame " << frame;
    }
    // Twenty frames make 4000 ms, forty times the smoothing time, so hardly any distance may be
    // left.
    EXPECT_NEAR(at.x, 100.f, 1e-3f);
}

}  // namespace
}  // namespace tdl::test
