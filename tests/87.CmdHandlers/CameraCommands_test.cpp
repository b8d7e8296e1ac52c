/*
 * Runs camera commands from short scripts and compares the command result and the camera's state
 * with what each should leave. The table test covers modes, 2D and 3D follows, ranges and resets,
 * with small factories building the checks that several rows share. The other two tests look at
 * the log entry for a missing target and at a follow that must keep up with a target moved after
 * the script ran.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "00.Core/CoreHelper.h"
#include "00.Core/VNState/Entities.h"
#include "80.Obj/Camera/NCamera.h"
#include "81.Components/Transform/CTransform.h"
#include "87.CmdHandlers/ImageCommandTest.h"

namespace tdl::test {
namespace {

using testing::ElementsAre;

class CameraCommandTest : public ImageCommandTest {
protected:
    static NCamera& Camera() { return *CoreHelper::Entities().pCamera; }
    // Returns a reference to the live state, so a check sees what the last Run left and not an
    // earlier copy.
    static sCamera& State() { return Camera().GetState(); }
};

// A target image `t` exists before each case's lines; the last line's result and the
// camera's state afterwards.
TEST_F(CameraCommandTest, CommandsWriteTheCameraStateOrAnswerTheirFailure) {
    struct Case {
        const char* name;
        std::string lines;
        int result;
        std::function<void(const sCamera&)> check;
    };
    // The returned check captures by value, because it runs from the table long after these
    // parameters are gone.
    const auto mode = [](int type, float nearValue, float farValue) {
        return [=](const sCamera& s) {
            EXPECT_EQ(s._mode.type, type);
            EXPECT_FLOAT_EQ(s._mode._near, nearValue);
            EXPECT_FLOAT_EQ(s._mode._far, farValue);
        };
    };
    // The mode a camera starts with.
    const CameraMode start{CameraMode::k2D, -1.f, -400000.f};
    const auto unchanged = mode(CameraMode::k2D, start._near, start._far);
    // Axes left out of a command are expected to have offset 0: `y 20` gives {0, 20, 0}. With no
    // time after the offsets, 300 ms is expected.
    const auto follow2d = [](bool x, bool y, bool r, CoreMath::Vector3<int> offset, float ms) {
        return [=](const sCamera& s) {
            EXPECT_EQ(s._follow_settings.target_name, L"t");
            EXPECT_EQ(s._follow_settings.follow_xyr, (CoreMath::Vector3<bool>{x, y, r}));
            EXPECT_EQ(s._follow_settings.offset_xyr, offset);
            EXPECT_FLOAT_EQ(s._follow_settings.approx_time_to_target_ms, ms);
        };
    };
    // An empty target name is how both kinds of follow say that they are off, so both are checked.
    const auto noFollow = [](const sCamera& s) {
        EXPECT_EQ(s._follow_settings.target_name, L"");
        EXPECT_EQ(s._follow_settings3d.target_name, L"");
    };
    const Case cases[] = {
        {"mode 0 is the 2D camera", "camera_mode 2\ncamera_mode 0", 0, unchanged},
        {"mode 3 with near and far", "camera_mode 3 -2 -500", 0, mode(2, -2, -500)},
        {"mode 2 with a near value alone keeps both", "camera_mode 2 -2", 0, mode(2, start._near, start._far)},
        {"mode 1 is refused", "camera_mode 1", 15, unchanged},
        {"a mode that is no number", "camera_mode two", 15, unchanged},
        {"follow y alone with its offset and the default time", "cameraFollow t y 20", 0,
         follow2d(false, true, false, {0, 20, 0}, 300)},
        {"follow all axes with a time", "cameraFollow t x y r 1 2 3 50", 0, follow2d(true, true, true, {1, 2, 3}, 50)},
        {"r alone is an axis list", "cameraFollow t r 5", 0, follow2d(false, false, true, {0, 0, 5}, 300)},
        {"an axis without its offset", "cameraFollow t x", 15, noFollow},
        {"axes out of order", "cameraFollow t y x 3", 15, noFollow},
        {"no axis word", "cameraFollow t 3", 15, noFollow},
        {"a missing target", "cameraFollow gone x 0", 12, noFollow},
        {"false ends both follows", "cameraFollow t x 0\ncameraFollow false", 0, noFollow},
        {"a 3D follow with too few tokens", "cameraFollow3D t 100 0 0 0 0", 15, noFollow},
        {"a 3D follow with a word among its numbers", "cameraFollow3D t far 0 0 0 0 0", 12, noFollow},
        {"a 3D follow ends the 2D one", "cameraFollow t x 0\ncameraFollow3D t 100 1 2 3 4 5 250", 0,
         [](const sCamera& s) {
             EXPECT_EQ(s._follow_settings.target_name, L"");
             EXPECT_EQ(s._follow_settings3d.target_name, L"t");
             // The numbers after the target are read in order: distance 100, rotation 1 2 3,
             // offset 4 5, then the optional time 250.
             EXPECT_FLOAT_EQ(s._follow_settings3d.distance, 100);
             EXPECT_EQ(s._follow_settings3d.extra_rotation, (CoreMath::Vector3<float>{1, 2, 3}));
             EXPECT_EQ(s._follow_settings3d.offset, (CoreMath::Vector2<float>{4, 5}));
             EXPECT_FLOAT_EQ(s._follow_settings3d.approx_time_to_target_ms, 250);
         }},
        {"a range keeps its bounds unchecked", "cameraRangeX 100 50", 0,
         [](const sCamera& s) {
             EXPECT_TRUE(s._range_x.set);
             // The first bound is larger than the second here and both are stored as given, so
             // code that uses a range cannot count on their order.
             EXPECT_EQ(s._range_x.bounds, (CoreMath::Vector2<float>{100, 50}));
             EXPECT_FALSE(s._range_y.set);
         }},
        {"a range that is no number", "cameraRangeY low 5", 15, [](const sCamera& s) { EXPECT_FALSE(s._range_y.set); }},
        {"the range reset keeps the bounds", "cameraRangeR 1 2\ncameraRangeReset", 0,
         [](const sCamera& s) {
             // The reset clears only the flag, so the bounds mean nothing unless `set` is true.
             EXPECT_FALSE(s._range_r.set);
             EXPECT_EQ(s._range_r.bounds, (CoreMath::Vector2<float>{1, 2}));
         }},
        {"the reset keeps the 3D values but not the target",
         "camera_mode 2\ncameraRangeX 1 2\ncameraFollow3D t 100 1 2 3 4 5\ncameraReset", 0,
         [&](const sCamera& s) {
             // After mode 2, the reset has to bring back the 2D type together with near -1 and far
             // -400000.
             unchanged(s);
             EXPECT_FALSE(s._range_x.set);
             EXPECT_EQ(s._follow_settings3d.target_name, L"");
             EXPECT_FLOAT_EQ(s._follow_settings3d.distance, 100);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case needs a camera in its starting state. The row before `camera_mode 2 -2`
        // leaves near -2 and far -500, yet that row expects -1 and -400000.
        Run("cg t a.png 0 0 0\n" + c.lines + "\nprev\n");
        // Matches exactly one recorded result, so an extra or missing one fails too.
        EXPECT_THAT(results, ElementsAre(c.result));
        c.check(State());
    }
}

TEST_F(CameraCommandTest, AMissingFollowTargetIsLogged) {
    // Result 12 also answers a word among the 3D numbers in the table above, so the log text is
    // what shows that the target was the cause.
    ExpectRun("cameraFollow3D gone 100 0 0 0 0 0", 12, {L"invalid follow target: gone"});
}

TEST_F(CameraCommandTest, StartAtTargetWithNoTimeStaysOnAMovingTarget) {
    // The word startAtTarget stands where the time in ms would otherwise go, after the three
    // offsets.
    Run("cg t a.png 100 50 0\ncameraFollow t x y 0 0 0 startAtTarget\nprev\n");
    EXPECT_THAT(results, ElementsAre(0));
    CTransform& camera = Camera().GetState().GetComponent<CTransform>();
    CTransform& target = Part<CTransform>(L"t");
    // The camera must already be on the target when the script ends, before the target is moved.
    // Comparing centres keeps the test independent of the image's size.
    EXPECT_FLOAT_EQ(camera.GetCenterWorldXYZ().x, target.GetCenterWorldXYZ().x);
    target.SetXY({300, -40});
    // The world position is cached, so the cache is dropped after the move and before the camera
    // reads the target again.
    target.InvalidateWorldCache();
    // The camera's step of the next frame.
    Camera().Update_Last();
    // A single update has to cover the whole way from the old place to the new one. A follow that
    // still took 300 ms would lag behind here.
    EXPECT_FLOAT_EQ(camera.GetCenterWorldXYZ().x, target.GetCenterWorldXYZ().x);
    EXPECT_FLOAT_EQ(camera.GetCenterWorldXYZ().y, target.GetCenterWorldXYZ().y);
}

}  // namespace
}  // namespace tdl::test
