/*
 * Checks the order in which the scene pass draws objects and which objects it leaves out. Probes
 * put under the scene root append their names to one trace as they draw; Drawn() empties that
 * trace, runs a single pass and returns the names, so most expectations are plain lists of names.
 * System variables and hooks therefore have to be set before Drawn() is called. Tables drive the
 * sort, lower edge and automatic shader cases, and single tests cover changes between and during
 * frames, the distance filter and NaN keys.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <random>

#include <fmt/xchar.h>

#include "00.Core/CoreHelper.h"
#include "00.Core/VNState/Entities.h"
#include "00.Core/VNState/SysVars.h"
#include "81.Components/Shader/NShader.h"
#include "81.Components/Transform/CTransform.h"
#include "88.Managers/CameraMgr/CameraMgr.h"
#include "88.Managers/RenderMgr/RenderCamera.h"
#include "88.Managers/RenderMgr/RenderOrder.h"
#include "88.Managers/RenderMgr/SortPoints.h"
#include "90.Utility/Foundation/WideFormat.h"
#include "RenderScene.h"

namespace tdl {
namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;

constexpr auto kOnCamera = CameraRelationship::on_camera;

struct OrderCase {
    // Becomes the last part of the test's name, so it has to be unique in the table and made of
    // letters, digits and underscores.
    const char* name;
    std::vector<std::pair<tstring, test::Place>> objects;  // added in this order
    // Also makes the test treat the places as offsets from the scene camera instead of scene
    // positions.
    bool byCameraDistance;
    bool onCameraToFront;
    std::vector<tstring> expected;
};

class RenderOrderTest : public test::RenderSceneTest, public testing::WithParamInterface<OrderCase> {};

TEST_P(RenderOrderTest, DrawsInOrder) {
    const OrderCase& c = GetParam();
    // Camera distances are measured from where the scene camera stands.
    const CoreMath::Vector3<float> camera =
        c.byCameraDistance ? RenderCamera::Current().point : CoreMath::Vector3<float>{};
    // The binding copies each pair, so moving the place by the camera's position leaves the shared
    // case table as it is.
    for (auto [name, place] : c.objects) {
        place.x += camera.x;
        place.y += camera.y;
        place.r += camera.z;
        Placed(name, place);
    }
    // Both variables are set in every case, to false as well, so no case rests on their defaults.
    CoreHelper::SysVars().object_sort_by_camera_z.setCurVal(c.byCameraDistance);
    CoreHelper::SysVars().object_sort_on_camera_to_front.setCurVal(c.onCameraToFront);
    EXPECT_THAT(Drawn(), ElementsAreArray(c.expected));
}

// Each case adds its objects in another order than the one expected, so a pass that did not sort
// would fail. In SameLowerEdgeByCentre both edges lie at 100 (50 + 50 and 0 + 100), and the
// centres 75 and 50 put a first. In OnCameraAfterAllOthers the two groups are sorted apart: c 3
// and a 5, then d 0 and b 1.
const OrderCase kOrderCases[] = {
    {"LayersAscending", {{L"a", {.r = 3}}, {L"b", {.r = 1}}, {L"c", {.r = 2}}}, false, false, {L"b", L"c", L"a"}},
    // a's lower edge (70) is above b's (80) though its centre (50) is below b's (40).
    {"SameLayerByLowerEdgeBeforeCentre",
     {{L"b", {.y = 0, .r = 1, .height = 80}}, {L"a", {.y = 30, .r = 1, .height = 40}}},
     false,
     false,
     {L"a", L"b"}},
    {"SameLowerEdgeByCentre",
     {{L"b", {.y = 50, .r = 1, .height = 50}}, {L"a", {.y = 0, .r = 1, .height = 100}}},
     false,
     false,
     {L"a", L"b"}},
    // Squared distances from the camera 25, 10 and 3.
    {"NearestToTheCameraFirst",
     {{L"far", {.x = 0, .r = 5}}, {L"mid", {.x = 3, .r = 1}}, {L"near", {.x = 1, .y = 1, .r = -1}}},
     true,
     false,
     {L"near", L"mid", L"far"}},
    {"OnCameraAfterAllOthers",
     {{L"a", {.r = 5}}, {L"b", {.r = 1, .camera = kOnCamera}}, {L"c", {.r = 3}}, {L"d", {.r = 0, .camera = kOnCamera}}},
     false,
     true,
     {L"c", L"a", L"d", L"b"}},
    {"OnCameraByLayerWhenNotToFront",
     {{L"a", {.r = 5}}, {L"b", {.r = 1, .camera = kOnCamera}}, {L"c", {.r = 3}}, {L"d", {.r = 0, .camera = kOnCamera}}},
     false,
     false,
     {L"d", L"b", L"c", L"a"}},
};

INSTANTIATE_TEST_SUITE_P(Cases, RenderOrderTest, testing::ValuesIn(kOrderCases),
                         [](const testing::TestParamInfo<OrderCase>& info) { return std::string(info.param.name); });

// The lowest screen edge: the greatest y of the bounds' corners as the world matrix places
// them, to the last bit, so that objects on one edge keep comparing equal.
struct EdgeCase {
    const char* name;
    CoreMath::Vector3<float> bounds;
    CoreMath::Vector3<float> rotation;
    // A negative value mirrors the box along that axis.
    CoreMath::Vector3<float> scale;  // percent
};

// Turning and mirroring can change which corner ends up lowest, so a result taken from one fixed
// corner could pass Upright and still be wrong for the others.
const EdgeCase kEdgeCases[] = {
    {"Upright", {64, 32, 0}, {0, 0, 0}, {100, 100, 100}},
    {"TurnedInThePicturePlane", {64, 32, 0}, {0, 0, 33}, {100, 100, 100}},
    {"TiltedBoxWithDepth", {20, 30, 50}, {40, 25, 10}, {100, 100, 100}},
    {"MirroredAndScaled", {64, 32, 0}, {0, 0, 200}, {-70, 130, 100}},
};

// A bare CTransform is enough here, so these cases need neither a scene nor a GL context and run
// where the drawing tests are skipped.
class WorldBoundsEdge : public testing::TestWithParam<EdgeCase> {};

TEST_P(WorldBoundsEdge, IsTheGreatestYOfThePlacedCorners) {
    const EdgeCase& c = GetParam();
    CTransform transform;
    transform.SetXYR({12.5f, 10.25f, 3.f});
    transform.SetBounds(c.bounds);
    transform.SetOrigin({0.5f, 0.5f, 0.f});
    transform.SetRotation(c.rotation);
    transform.SetScale(c.scale);
    const CoreMath::Matrix4 world = transform.GetTransformWorld();
    // Starts below every finite value, so the first corner replaces it even when its y is
    // negative.
    float greatest = -std::numeric_limits<float>::infinity();
    for (const float x : {0.f, c.bounds.x}) {
        for (const float y : {0.f, c.bounds.y}) {
            // With a depth of 0 both z values name the same corner; visiting it twice does not
            // change the maximum.
            for (const float z : {0.f, c.bounds.z}) greatest = std::max(greatest, world.TransformPoint({x, y, z}).y);
        }
    }
    EXPECT_EQ(GetWorldBoundsMaxY(transform), greatest);
}

// The top at y 10 plus the height 32 gives 42. Whole numbers this small are exact in a float, so
// the plain comparison holds.
TEST(WorldBoundsEdgeOf, AnUprightPictureIsItsBottomRow) {
    CTransform transform;
    transform.SetXYR({5.f, 10.f, 1.f});
    transform.SetBounds({64, 32, 0});
    EXPECT_EQ(GetWorldBoundsMaxY(transform), 42.f);
}

INSTANTIATE_TEST_SUITE_P(Cases, WorldBoundsEdge, testing::ValuesIn(kEdgeCases),
                         [](const testing::TestParamInfo<EdgeCase>& info) { return std::string(info.param.name); });

using RenderPassTest = test::RenderSceneTest;

// x and y pass through unchanged, while the layer is scaled: r 0.5 comes out as z 50. The probe is
// only made, not put in the scene, as the function needs nothing but its state.
TEST_F(RenderPassTest, TheSortPointInPositionSpaceTurnsTheDepthIntoZ) {
    auto probe = Made(L"half", {.x = 2, .y = 3, .r = 0.5f});
    const CoreMath::Vector3<float> point = obj_sort_point_xyz(probe->GetAbstractState());
    EXPECT_EQ(point, (CoreMath::Vector3<float>{2, 3, 50}));
}

TEST_F(RenderPassTest, TheViewCentreIsTheBoundsCentreSeenByTheCamera) {
    auto probe = Made(L"box", {.x = 10, .y = 20, .height = 40});
    NState_Abstract& state = probe->GetAbstractState(NStateGetMethod::PUSH);
    // Made() gives a probe no width, so the bounds are set again. The centre is then 10 + 60 / 2 =
    // 40 across and 20 + 40 / 2 = 40 down, the point given to the view matrix below.
    state.GetComponent<CTransform>().SetBounds({60, 40, 0});
    CCameraMgr::GetInstance().UpdateMatrices();
    const CoreMath::Vector3<float> expected = CCameraMgr::GetInstance().GetViewMatrix(0).TransformPoint({40, 40, 0});
    const CoreMath::Vector3<float> view = obj_center_point_view(state);
    EXPECT_FLOAT_EQ(view.x, expected.x);
    EXPECT_FLOAT_EQ(view.y, expected.y);
    EXPECT_FLOAT_EQ(view.z, expected.z);
}

// Whatever their places in the tree: the one made later on top.
TEST_F(RenderPassTest, EqualObjectsGoInTheOrderTheyWereMade) {
    auto early = Made(L"early", {.r = 1});
    Placed(L"late", {.r = 1});
    // Added second though made first: an order taken from the adding would give late, early.
    ASSERT_TRUE(Objects().AddToEntities(early));
    EXPECT_THAT(Drawn(), ElementsAre(L"early", L"late"));
}

// A frame tries the order of the frame before first: whatever changed in between must show.
TEST_F(RenderPassTest, EachFrameDrawsTheOrderOfItsOwnPlaces) {
    auto a = Placed(L"a", {.r = 1});
    auto b = Placed(L"b", {.r = 2});
    Placed(L"c", {.r = 3});
    EXPECT_THAT(Drawn(), ElementsAre(L"a", L"b", L"c"));
    EXPECT_THAT(Drawn(), ElementsAre(L"a", L"b", L"c"));
    // Takes a from layer 1 past c at 3. Once b is gone and d has joined at 5, the layers are c 3,
    // a 4 and d 5.
    a->GetAbstractState(NStateGetMethod::PUSH).GetComponent<CTransform>().SetR(4);
    EXPECT_THAT(Drawn(), ElementsAre(L"b", L"c", L"a")) << "a moved behind the others";
    b->Destroy();
    Objects().RemoveDead();
    Placed(L"d", {.r = 5});
    EXPECT_THAT(Drawn(), ElementsAre(L"c", L"a", L"d")) << "as many objects as before, not the same ones";
}

// The list is taken before any object draws: one whose life ends while the list is drawn
// is passed over.
TEST_F(RenderPassTest, AnObjectDestroyedByAnEarlierDrawIsNotDrawn) {
    auto first = Placed(L"first", {.r = 1});
    auto second = Placed(L"second", {.r = 2});
    Placed(L"third", {.r = 3});
    // The test's own pointer keeps the probe's memory alive after Destroy(), so it is the ended
    // life that keeps it from drawing, not a vanished object.
    first->onRender = [&second] { second->Destroy(); };
    EXPECT_THAT(Drawn(), ElementsAre(L"first", L"third"));
}

// Each object draws as the draws before it left it: at a later line, which gives it new
// records, not as it stood when the list was taken or its records were asked for ahead.
TEST_F(RenderPassTest, ADrawSeesWhatAnEarlierDrawChanged) {
    auto first = Placed(L"first", {.r = 1});
    auto second = Placed(L"second", {.r = 2});
    Line(5);
    first->onRender = [&second] {
        second->GetAbstractState(NStateGetMethod::PUSH).GetComponent<CTransform>().SetR(7);
        second->setName(L"renamed");
    };
    // Filled in while second draws, so the check below covers the state that draw saw and not just
    // the one left after the pass.
    float seenR = 0.f;
    second->onRender = [&] { seenR = second->GetAbstractState().GetComponent<CTransform>().GetR(); };
    EXPECT_THAT(Drawn(), ElementsAre(L"first", L"renamed"));
    EXPECT_EQ(seenR, 7.f);
}

// The limit is compared with the squared distance and includes it: 6 * 6 + 8 * 8 = 100 is drawn, 6
// * 6 + 9 * 9 = 117 is not.
TEST_F(RenderPassTest, TheDistanceFilterMeasuresFromItsObject) {
    Placed(L"ref", {});
    Placed(L"at_6_8", {.x = 6, .y = 8});                // d = 100
    auto parent = Placed(L"at_6_9", {.x = 6, .y = 9});  // d = 117
    // A child's place is relative to its parent: (6 - 6, 9 - 8) is (0, 1), at d = 1. It has to be
    // drawn although its parent is filtered out, so the filter drops single objects and not whole
    // subtrees.
    Attach(*parent, Made(L"child_at_0_1", {.x = -6, .y = -8}));
    // Stands where the rejected parent stands, but an object placed on the camera is exempt from
    // the filter.
    Placed(L"screen_at_6_9", {.x = 6, .y = 9, .camera = kOnCamera});
    auto system = Made(L"system_at_6_9", {.x = 6, .y = 9});
    CoreHelper::Entities().pSystemEntity = system;
    CoreHelper::SysVars().render_filter_from_obj.setCurVal({L"ref", 100, false});

    const auto drawn = Drawn();
    EXPECT_THAT(drawn, testing::UnorderedElementsAre(L"ref", L"at_6_8", L"child_at_0_1", L"screen_at_6_9",
                                                     L"system_at_6_9", L"system_at_6_9"))
        << "the system slot is collected and drawn again after the list";
    // Empties the slot again, since the probe refers to this fixture's trace and must not be drawn
    // or kept after it is gone.
    CoreHelper::Entities().pSystemEntity.reset();
}

TEST_F(RenderPassTest, AFilterNamingNoObjectIsOffFromThisLineUntilRolledBack) {
    Placed(L"far", {.x = 1000, .y = 1000});
    CoreHelper::SysVars().render_filter_from_obj.setCurVal({L"nobody", 1, false});
    Line(3);
    // Throws away what was logged so far, so that the empty log below speaks for the pass alone.
    Log();
    EXPECT_THAT(Drawn(), ElementsAre(L"far"));
    EXPECT_TRUE(Log().empty());
    EXPECT_EQ(CoreHelper::SysVars().render_filter_from_obj.getCurVal(true), SysVars::DistanceFilterObj{});
    Line(2);
    EXPECT_EQ(CoreHelper::SysVars().render_filter_from_obj.getCurVal(true).name, L"nobody");
}

// A negative limit rejects even the reference object, whose own distance is 0, and a limit of 0
// keeps it alone. The far object's squared distance, about 2e60, is beyond a float's range and
// also above the largest limit, 2147483647, so no limit lets it through.
TEST_F(RenderPassTest, AFilterTakesAnyStoredDistance) {
    Placed(L"ref", {});
    Placed(L"far", {.x = 1e30f, .y = 1e30f});
    const struct {
        std::int32_t distance;
        std::vector<tstring> drawn;
    } cases[] = {
        {std::numeric_limits<std::int32_t>::min(), {}},
        {-1, {}},
        {0, {L"ref"}},
        {std::numeric_limits<std::int32_t>::max(), {L"ref"}},
    };
    for (const auto& c : cases) {
        CoreHelper::SysVars().render_filter_from_obj.setCurVal({L"ref", c.distance, false});
        EXPECT_THAT(Drawn(), ElementsAreArray(c.drawn)) << c.distance;
    }
}

TEST_F(RenderPassTest, AnObjectThatIsNotRenderableHidesItsSubtree) {
    // Built by hand because Made() always adds a CRenderable. The child below has one and could be
    // drawn by itself, so its absence shows that the walk stops at the parent.
    auto hidden = std::make_shared<test::DrawProbe>(L"no_renderable", trace);
    ASSERT_TRUE(Objects().AddToEntities(hidden));
    Attach(*hidden, Made(L"child", {}));
    Placed(L"shown", {});
    EXPECT_THAT(Drawn(), ElementsAre(L"shown"));
}

// The automatic shader's composite shows in the trace when the pass advances it.
class TraceShader : public NShader {
public:
    explicit TraceShader(std::vector<tstring>& trace) : NShader(L"trace"), _trace(trace) {}
    // Writes into the same trace as the probes, which fixes the composite's place among the draws.
    bool Update(float) override {
        _trace.push_back(L"composite");
        return true;
    }

private:
    std::vector<tstring>& _trace;
};

// Asks for the draw binding, not the read binding, since that is where an object's pixels go.
GLint BoundFramebuffer() {
    GLint bound = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound);
    return bound;
}

struct AutoCase {
    const char* name;
    std::vector<float> layers;
    std::vector<tstring> expected;
    // Has no entry for the composite, which is not a probe: five expected names go with four flags
    // in RangeInTheMiddle.
    std::vector<bool> intoAutomaticTarget;  // per object, in draw order
};

class AutoShaderTest : public test::RenderSceneTest, public testing::WithParamInterface<AutoCase> {};

TEST_P(AutoShaderTest, TheLayerRangeIsDrawnApartAndComposited) {
    const AutoCase& c = GetParam();
    ASSERT_TRUE(Render().Init(8, 8));
    Render().ClearRender();
    const GLint main = BoundFramebuffer();
    std::vector<GLint> bound;
    for (const float layer : c.layers) {
        auto probe = Placed(fmt::format(L"l{}", layer), {.r = layer});
        // Runs later, inside Drawn(), when this turn of the loop is over. It may use bound, which
        // outlives the pass, but not the loop's own probe or layer.
        probe->onRender = [&] { bound.push_back(BoundFramebuffer()); };
    }
    // Both ends of the range count: layers 1 and 2 are drawn into the automatic target, 0 and 3
    // into the main one.
    CoreHelper::SysVars().shader_auto_applied.setCurVal({1, 2, std::make_shared<TraceShader>(trace)});
    EXPECT_THAT(Drawn(), ElementsAreArray(c.expected));
    // Stops the test on a mismatch, as the loop below indexes both vectors by the size of one.
    ASSERT_EQ(bound.size(), c.intoAutomaticTarget.size());
    for (std::size_t i = 0; i < bound.size(); ++i) EXPECT_EQ(bound[i] != main, c.intoAutomaticTarget[i]) << i;
    EXPECT_EQ(BoundFramebuffer(), main);
}

// RangeAtTheEnd has no object after the range whose draw could trigger the composite, so the pass
// must also composite and go back to the main target when the list runs out.
const AutoCase kAutoCases[] = {
    {"RangeInTheMiddle", {3, 0, 2, 1}, {L"l0", L"l1", L"l2", L"composite", L"l3"}, {false, true, true, false}},
    {"RangeAtTheEnd", {2, 1}, {L"l1", L"l2", L"composite"}, {true, true}},
};

INSTANTIATE_TEST_SUITE_P(Cases, AutoShaderTest, testing::ValuesIn(kAutoCases),
                         [](const testing::TestParamInfo<AutoCase>& info) { return std::string(info.param.name); });

// A sort over NaN layers and objects without a transform stays inside the list and puts
// them in their places: every number first, in order, then NaN, then no transform.
TEST_F(RenderPassTest, NaNAndTransformLessObjectsSortSafely) {
    constexpr int kObjects = 300;
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    for (const unsigned seed : {1u, 2u, 3u}) {
        // Fixed seeds, and plain remainders instead of a library distribution, give the same
        // objects on every platform, so a failure can be repeated.
        std::mt19937 random(seed);
        std::vector<std::shared_ptr<test::DrawProbe>> probes;
        std::map<tstring, int> rank;  // 0..4 layers, 5 NaN, 6 no transform
        for (int i = 0; i < kObjects; ++i) {
            const int kind = static_cast<int>(random() % 7);
            const tstring name = fmt::format(L"s{}o{}", seed, i);
            test::Place place{.y = static_cast<float>(random() % 3), .r = kind == 5 ? kNaN : static_cast<float>(kind)};
            // About half the objects get a NaN y too, which reaches the lower edge and the centre,
            // the values that decide between equal layers.
            if (random() % 2 == 0) place.y = kNaN;
            place.transform = kind != 6;
            probes.push_back(Placed(name, place));
            rank[name] = kind;
        }
        const auto drawn = Drawn();
        ASSERT_EQ(drawn.size(), static_cast<std::size_t>(kObjects));
        for (std::size_t i = 1; i < drawn.size(); ++i) {
            // Equal ranks may stand side by side; only a step down, such as NaN before layer 4, is
            // a failure.
            EXPECT_LE(rank[drawn[i - 1]], rank[drawn[i]]) << drawn[i - 1] << " before " << drawn[i];
        }
        // The order compares every two objects one way only.
        RenderOrder order({});
        std::vector<RenderOrder::Key> keys;
        for (const auto& probe : probes) keys.push_back(order.KeyOf(*probe));
        for (const auto& a : keys) {
            EXPECT_FALSE(order.Less(a, a));
            for (const auto& b : keys) {
                // Exactly one direction must hold for two different objects, even when layer, edge
                // and centre tie or are NaN. Addresses tell the elements apart, so equal values
                // are still compared.
                if (&a != &b) EXPECT_NE(order.Less(a, b), order.Less(b, a));
            }
        }
        // Clears the scene for the next seed, whose pass would otherwise draw more than kObjects
        // names.
        for (const auto& probe : probes) probe->Destroy();
        Objects().RemoveDead();
    }
}

}  // namespace
}  // namespace tdl
