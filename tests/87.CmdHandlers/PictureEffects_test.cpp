/*
 * Checks nine-slice images and flowing images twice over: the arithmetic by direct calls to
 * UniformsFor, Scroll and ShaderOffset on plain states, and the script commands by running short
 * scripts in a project. In a script each `prev` adds the result of the line before it to
 * `results`, where 0 stands for success. Afterwards the object is found by name, and its state and
 * components are compared. The failure tables also look at what is left in the scene, since a
 * refused line must not harm an object that was there before.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "80.Obj/Effects/FlowCG/NFlowCG.h"
#include "80.Obj/Effects/NineCG/NNineCG.h"
#include "81.Components/Playable/CPlayable.h"
#include "81.Components/Renderable/CRenderable.h"
#include "81.Components/SpriteAnimation/CSpriteAnimationCtrl.h"
#include "81.Components/Transform/CTransform.h"
#include "87.CmdHandlers/ImageCommandTest.h"

namespace tdl::test {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::FloatNear;
using Size = CoreMath::Vector2<int>;
using Vec2 = CoreMath::Vector2<float>;

class PictureEffectTest : public ImageCommandTest {
protected:
    void SetUp() override {
        ImageCommandTest::SetUp();
        // Cuts at 32 and 64 divide its 96 pixels into three equal parts, which keeps the expected
        // numbers below simple.
        Image("nine.png", 96, 96, kRed);
        Image("flow.png", 512, 256, kBlue);
    }
};

// Needs no scene, because the uniforms follow from the state and the picture's size alone.
TEST(NineSliceUniformsTest, CutsFallOnTheSourceAndOnTheDrawnQuad) {
    sNineCG state;
    state.cut_x = {32, 64};
    state.cut_y = {32, 64};
    state.start_size = {200, 120};
    const NineSliceUniforms uniforms = NNineCG::UniformsFor(state, {96, 96});
    EXPECT_FLOAT_EQ(uniforms.x_cuts_u.x, 1.f / 3.f);
    EXPECT_FLOAT_EQ(uniforms.x_cuts_u.y, 2.f / 3.f);
    EXPECT_FLOAT_EQ(uniforms.y_cuts_v.x, 1.f / 3.f);
    EXPECT_FLOAT_EQ(uniforms.y_cuts_v.y, 2.f / 3.f);
    // The borders keep their 32 pixels on the drawn quad: 32 / 200 = .16 and (200 - 32) / 200 =
    // .84.
    EXPECT_FLOAT_EQ(uniforms.x_cuts_u_in_extended.x, .16f);
    EXPECT_FLOAT_EQ(uniforms.x_cuts_u_in_extended.y, .84f);
    EXPECT_FLOAT_EQ(uniforms.y_cuts_v_in_extended.x, 1.f - 88.f / 120.f);
    EXPECT_FLOAT_EQ(uniforms.y_cuts_v_in_extended.y, 1.f - 32.f / 120.f);
    // The middle is 200 - 64 = 136 pixels wide and its source 32, so 4.25 times becomes 4; in
    // height 56 / 32 = 1.75 becomes 2. The count goes to the nearest whole number.
    EXPECT_EQ(uniforms.original_times_in_extended_u, 4.f);
    EXPECT_EQ(uniforms.original_times_in_extended_v, 2.f);

    // Drawn at the picture's own size, the middle fits exactly once.
    state.start_size = {96, 96};
    EXPECT_EQ(NNineCG::UniformsFor(state, {96, 96}).original_times_in_extended_u, 1.f);
}

TEST_F(PictureEffectTest, NineSliceImagesAreDrawnAtTheirSize) {
    struct Case {
        const char* name;
        std::string tail;
        Size drawn;
        int stretch;
        CameraRelationship camera;
    };
    // Only stretch type 1 changes the size. The 136 by 56 pixels between the borders are raised to
    // whole tiles of 32, five across and two down, which gives 160 + 64 = 224 and 64 + 64 = 128.
    // The stretch may be left out, and a camera word is then read in its place.
    const Case cases[] = {
        {"stretched", "", {200, 120}, 0, CameraRelationship::camera_mode},
        {"repeated, rounded up to whole repetitions", " 1", {224, 128}, 1, CameraRelationship::camera_mode},
        {"repeated and scaled", " 2", {200, 120}, 2, CameraRelationship::camera_mode},
        {"a camera word in place of the stretch", " on_camera", {200, 120}, 0, CameraRelationship::on_camera},
        {"a stretch then a camera word", " 1 lock_y", {224, 128}, 1, CameraRelationship::lock_y},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Run("ninecg n nine.png 1 2 3 32 64 32 64 200 120" + c.tail + "\nprev\n");
        EXPECT_THAT(results, ElementsAre(0));
        NNineCG* nine = Find<NNineCG>(L"n");
        ASSERT_TRUE(nine);
        EXPECT_EQ(nine->GetState().start_size, c.drawn);
        EXPECT_EQ(nine->GetState().stretch_type, c.stretch);
        // The size is held in the state, the render size and the bounds; after rounding up they
        // have to agree, or the image would be drawn at one size and measured at another.
        EXPECT_EQ(Part<CSpriteAnimationCtrl>(L"n")._data.texture_render_size_override, c.drawn);
        EXPECT_EQ(Part<CTransform>(L"n").GetBounds(),
                  (CoreMath::Vector3<float>{static_cast<float>(c.drawn.x), static_cast<float>(c.drawn.y), 0}));
        EXPECT_EQ(Part<CTransform>(L"n").GetXYR(), (CoreMath::Vector3<float>{1, 2, 3}));
        EXPECT_EQ(Part<CRenderable>(L"n")._camera_relationship, c.camera);
    }
}

// Result 15 goes with tokens that cannot be accepted as written, 12 with a line that was read but
// could not be carried out. A size is refused as soon as one side is too small: 90 is below 96
// although 120 is enough.
TEST_F(PictureEffectTest, NineSliceFailuresAnswerTheirResults) {
    struct Case {
        const char* name;
        std::string line;
        int result;
        std::vector<std::wstring> messages;
    };
    const Case cases[] = {
        {"cuts in the wrong order", "ninecg n nine.png 0 0 0 64 32 32 64 200 120", 12, {L"invalid input"}},
        {"a cut of 0", "ninecg n nine.png 0 0 0 0 64 32 64 200 120", 12, {L"invalid input"}},
        {"a cut beyond the picture", "ninecg n nine.png 0 0 0 32 100 32 64 200 120", 12, {L"invalid input"}},
        {"a size below the picture's",
         "ninecg n nine.png 0 0 0 32 64 32 64 90 120",
         12,
         {L"start_size: (90, 120) cannot be less than texture_size: (96, 96)"}},
        {"a stretch type of 5", "ninecg n nine.png 0 0 0 32 64 32 64 200 120 5", 15, {}},
        {"a size that is no number", "ninecg n nine.png 0 0 0 32 64 32 64 wide 120", 15, {}},
        {"a missing picture", "ninecg n gone.png 0 0 0 32 64 32 64 200 120", 12, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectRun(c.line, c.result, c.messages);
        EXPECT_FALSE(getObjWithName(L"n"));
    }
}

TEST(FlowScrollTest, TheOffsetMovesBySpeedOverFrameTimeAndWraps) {
    struct Case {
        const char* name;
        float speed;
        double frameMs;
        int frames;
        float start;
        float expected;
    };
    // A step is speed / 1000 / frame time: 60 gives .006 at 10 ms and .003 at 20 ms. The wrap is
    // at the picture's width: -511.998 - .006 = -512.004, and adding 512 leaves -.004. As the
    // frame time is a divisor, a frame of 0 ms has its own case and moves nothing.
    const Case cases[] = {
        {"speed 60 in frames of 10 ms", 60, 10, 1, 0, .006f},
        {"a hundred such frames", 60, 10, 100, 0, .6f},
        {"speed 60 in frames of 20 ms", 60, 20, 1, 0, .003f},
        {"speed -60 wraps at -512", -60, 10, 1, -511.998f, -.004f},
        {"a frame of no time leaves the offset", 60, 0, 1, 7, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sFlowCG state;
        state.move_units_per_second = c.speed;
        state.offset_px.x = c.start;
        for (int i = 0; i < c.frames; ++i) NFlowCG::Scroll(state, {512, 256}, c.frameMs);
        // The tolerance allows for rounding over a hundred additions and is still far below a
        // single step.
        EXPECT_THAT(state.offset_px.x, FloatNear(c.expected, 1e-4f));
        EXPECT_EQ(state.offset_px.y, 0.f);
    }
    // The shader gets the offset with its sign turned and as a share of the picture: -100 of 512
    // pixels becomes 100 / 512.
    sFlowCG back;
    back.offset_px.x = -100;
    EXPECT_FLOAT_EQ(NFlowCG::ShaderOffset(back, {512, 256}).x, 100.f / 512.f);
}

TEST_F(PictureEffectTest, FlowingImagesReadTheirAxisOffsetAndCamera) {
    struct Case {
        const char* name;
        std::string line;
        int direction;
        Vec2 offset;
        CameraRelationship camera;
        CoreMath::Vector3<float> xyr;
    };
    // Positions are floored, not cut, so -3.2 becomes -4. The offset belongs to the axis of flow,
    // hence {0, 100} for the vertical image. An unknown word ends the reading without failing the
    // line: the 100 and `on_camera` after `horizontal` have no effect.
    const Case cases[] = {
        {"floored position",
         "flow_cg f flow.png 10.7 -3.2 5 60",
         0,
         {0, 0},
         CameraRelationship::camera_mode,
         {10, -4, 5}},
        {"vertical with an offset",
         "flow_cg f flow.png 0 0 0 60 vertical 100",
         1,
         {0, 100},
         CameraRelationship::camera_mode,
         {0, 0, 0}},
        {"horizontal is no option: nothing after it is read",
         "flow_cg f flow.png 0 0 0 60 horizontal 100 on_camera",
         0,
         {0, 0},
         CameraRelationship::camera_mode,
         {0, 0, 0}},
        {"a camera word", "flow_cg f flow.png 0 0 0 60 on_camera", 0, {0, 0}, CameraRelationship::on_camera, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Run(c.line + "\nprev\n");
        EXPECT_THAT(results, ElementsAre(0));
        NFlowCG* flow = Find<NFlowCG>(L"f");
        ASSERT_TRUE(flow);
        EXPECT_EQ(flow->GetState().direction, c.direction);
        // Scrolling has moved the offset a little since (speed 60 over frames of 16 ms).
        EXPECT_THAT(flow->GetState().offset_px.x, FloatNear(c.offset.x, .1f));
        EXPECT_THAT(flow->GetState().offset_px.y, FloatNear(c.offset.y, .1f));
        EXPECT_EQ(flow->GetState().move_units_per_second, 60.f);
        EXPECT_EQ(Part<CRenderable>(L"f")._camera_relationship, c.camera);
        EXPECT_EQ(Part<CTransform>(L"f").GetXYR(), c.xyr);
    }
}

TEST_F(PictureEffectTest, FlowingImageFailuresKeepTheScene) {
    struct Case {
        const char* name;
        std::string script;
        int result;
        std::vector<std::wstring> messages;
        float keptSpeed;  // of the object "f" afterwards; 0 for none
    };
    // The speed is read as a whole number, so 0.5 counts as 0 and is refused; the flow made by the
    // line before it keeps its 60.
    const Case cases[] = {
        {"no speed", "flow_cg f flow.png 0 0 0", 15, {}, 0},
        {"a speed that reads as 0 keeps the old object",
         "flow_cg f flow.png 0 0 0 60\nflow_cg f flow.png 0 0 0 0.5",
         12,
         {L"movement cannot be 0"},
         60},
        {"a missing picture", "flow_cg f gone.png 0 0 0 60", 12, {}, 0},
        {"setting a name that is no flowing image",
         "cg f a.png 0 0 0\nflow_cg_set f 30",
         12,
         {L"flow_cg with name: 'f' does not exist"},
         0},
        {"setting a speed of 0", "flow_cg f flow.png 0 0 0 60\nflow_cg_set f 0", 12, {L"movement cannot be 0"}, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectRun(c.script, c.result, c.messages);
        NFlowCG* flow = Find<NFlowCG>(L"f");
        // An object `f` of another kind, such as the plain image, counts as none here and gives 0.
        EXPECT_EQ(flow ? flow->GetState().move_units_per_second : 0.f, c.keptSpeed);
    }
}

// The first set turns the flow vertical, yet the 100 pixels on x remain. The second has a word
// that is no direction: it still succeeds and changes the speed, and the direction stays vertical.
TEST_F(PictureEffectTest, SettingAFlowKeepsItsOffsets) {
    Run("flow_cg f flow.png 0 0 0 60 100\nflow_cg_set f 30 vertical\nprev\nflow_cg_set f 20 sideways\nprev\n");
    EXPECT_THAT(results, ElementsAre(0, 0));
    const sFlowCG& state = Find<NFlowCG>(L"f")->GetState();
    EXPECT_EQ(state.direction, 1);
    EXPECT_EQ(state.move_units_per_second, 20.f);
    EXPECT_THAT(state.offset_px.x, FloatNear(100.f, .1f));
}

TEST_F(PictureEffectTest, APausedFlowKeepsItsOffsetAndGoesOnFromIt) {
    Run("flow_cg f flow.png 0 0 0 60\n");
    NFlowCG* flow = Find<NFlowCG>(L"f");
    ASSERT_TRUE(flow);
    CPlayable& playable = flow->GetState(NStateGetMethod::PUSH).GetComponent<CPlayable>();
    playable.SetPlayState(PlayState::paused, false);
    const float paused = flow->GetState().offset_px.x;
    runner->StepFrames(5);
    // Compared exactly, since a paused flow must not move even by a fraction of a step.
    EXPECT_EQ(flow->GetState().offset_px.x, paused);
    flow->GetState(NStateGetMethod::PUSH).GetComponent<CPlayable>().SetPlayState(PlayState::playing, false);
    runner->StepFrames(5);
    // Speed is positive and the offset begins near 0, far from the wrap at 512, so going on can
    // only make it larger.
    EXPECT_GT(flow->GetState().offset_px.x, paused);
}

}  // namespace
}  // namespace tdl::test
