/*
 * Checks a model used as the walk area: its vertices become height samples grouped by x and then
 * by z, and update_transform sets a walker with a CTerrain on them. The fixture writes a small
 * model, gives the manager a callback that tells which file belongs to a model object, and adds
 * that object; a test makes it the walk area before placing walkers. A refused model has to leave
 * the earlier walk area and its samples in force.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "80.Obj/Empty/NEmpty.h"
#include "81.Components/Terrain/CTerrain.h"
#include "81.Components/Transform/CTransform.h"
#include "88.Managers/PathfinderMgr/PathfinderMgr.h"
#include "88.Managers/TimeMgr/TimeMgr.h"
#include "support/GlbBuilder.h"
#include "support/SceneFixture.h"

namespace tdl::test {
namespace {

using testing::Contains;
using Positions = CPathfinderMgr::Positions;
using Vec2 = CoreMath::Vector2<float>;

// A model as the walk area sees it: a placed object of the model kind whose file the test
// names.
class sGround : public NState_Abstract {
public:
    sGround() { EmplaceComponent<CTransform>(); }
};
// The type NType::model is what setWalkArea_Model looks for; an NEmpty is refused.
class Ground : public StateObj<sGround> {
public:
    explicit Ground(const tstring& name) : StateObj<sGround>(NType::model, name) {}
    void Update() override { UpdateState(); }
};

// Samples x 0: heights 9 and 20; x 10: heights 7 and 30 (all at z 0), one mesh in one node.
std::string Terrain() {
    // The last two vertices repeat earlier ones: they bring the count to six, enough for two
    // triangles, and add no new heights.
    GlbBuilder glb;
    const int mesh = glb.AddMesh({0, 9, 0, 0, 20, 0, 10, 7, 0, 10, 30, 0, 0, 9, 0, 10, 7, 0});
    glb.SetScene({glb.AddNode({{"mesh", mesh}})});
    return glb.Build();
}

class TerrainTest : public SceneTest {
public:
    // Public because the `prepare` functions of the refusal cases call it from outside the class.
    void Write(const std::string& file, const std::string& bytes) { project.Write(file, bytes); }

protected:
    void SetUp() override {
        SceneTest::SetUp();
        project.Write("Data/Models/ground.glb", Terrain());
        // The callback holds `this`, so it must not outlive the fixture, and TearDown takes it
        // out. A model without an entry in `files` makes at() throw: add the entry before making
        // the model the walk area.
        CPathfinderMgr::GetInstance().SetModelFileSource(
            [this](NObj& model) -> std::optional<NFilepath> { return files.at(model.getName()); });
        files[L"ground"] = NFilepath(L"/models/ground.glb");
        ground = std::make_shared<Ground>(L"ground");
        EXPECT_TRUE(Objects().AddToEntities(ground));
        runner->Log();
    }
    void TearDown() override {
        CPathfinderMgr::GetInstance().SetModelFileSource(nullptr);
        SceneTest::TearDown();
    }

    // A walker with a terrain at (x, y), its depth 0.
    std::shared_ptr<NEmpty> Walker(float x, float y, float offset = 0.f) {
        // The counter gives each walker a name of its own, as one test may add several.
        auto walker = NEmpty::Create(L"walker" + std::to_wstring(++walkers));
        NState_Abstract& state = walker->GetAbstractState(NStateGetMethod::PUSH);
        state.GetComponent<CTransform>().SetXY({x, y});
        state.EmplaceComponent<CTerrain>()->height_offset = offset;
        EXPECT_TRUE(Objects().AddToEntities(walker));
        return walker;
    }
    // Calls the placing step directly, so no frame has to run. In the result x is the place along
    // the ground and y the height.
    static Vec2 Placed(NObj& walker) {
        CPathfinderMgr::GetInstance().update_transform(walker);
        return walker.GetAbstractState().GetComponent<CTransform>().GetXY();
    }
    // The time between two rendered frames needs both of them, with the clock moved on in between.
    void RenderFramesApart(double ms) {
        CTimeMgr::GetInstance().AddRenderFrame();
        runner->Clock().AdvanceMs(ms);
        CTimeMgr::GetInstance().AddRenderFrame();
    }

    std::map<tstring, NFilepath> files;
    int walkers = 0;
    std::shared_ptr<Ground> ground;
};

TEST_F(TerrainTest, TheSamplesArePositionsOfTheDefaultSceneUnderTheirNodes) {
    GlbBuilder glb;
    const int mesh = glb.AddMesh({1, 2, 3, 4, 5, 6, 1e10f, 0, 0});
    // A child moved by its parent; a grandchild scaled beyond float range is left out.
    const int child = glb.AddNode({{"mesh", mesh}, {"translation", {0, 0, 1}}});
    // Only the third vertex is lost: 1e10 * 1e30 = 1e40 is past the largest float, about 3.4e38.
    // The other two land at 1e30 and 4e30 and stay among the expected samples.
    const int huge = glb.AddNode({{"mesh", mesh}, {"scale", {1e30, 1, 1}}});
    glb.SetScene({glb.AddNode({{"translation", {100, 0, 0}}, {"children", {child, huge}}})});
    project.Write("Data/Models/nodes.glb", glb.Build());
    const std::optional<Positions> positions = CPathfinderMgr::LoadTerrainPositions(NFilepath(L"/models/nodes.glb"));
    ASSERT_TRUE(positions);
    const Positions expected{{101.f, {{4.f, {2.f}}}},
                             {104.f, {{7.f, {5.f}}}},
                             {1e10f + 100.f, {{1.f, {0.f}}}},
                             {1e30f + 100.f, {{3.f, {2.f}}}},
                             {4e30f + 100.f, {{6.f, {5.f}}}}};
    EXPECT_EQ(*positions, expected);
}

TEST_F(TerrainTest, AModelBecomesTheWalkAreaAndLogsItsSamples) {
    EXPECT_TRUE(CPathfinderMgr::GetInstance().setWalkArea_Model(L"ground"));
    EXPECT_TRUE(CPathfinderMgr::GetInstance().HasWalkAreaObj());
    EXPECT_EQ(CPathfinderMgr::GetInstance().GetWalkAreaObj(), ground.get());
    const std::vector<std::wstring> log = runner->Log();
    EXPECT_THAT(log, Contains(L"x:0, z:0, y:9"));
    EXPECT_THAT(log, Contains(L"x:10, z:0, y:30"));
    // The walk command reaches a model as well.
    CPathfinderMgr::GetInstance().ClearWalkArea();
    EXPECT_TRUE(CPathfinderMgr::GetInstance().setWalkArea(L"ground"));
}

struct RefusalCase {
    const char* name;
    std::function<void(TerrainTest&)> prepare;
    std::vector<std::wstring> messages;
};

class TerrainRefusalTest : public TerrainTest, public testing::WithParamInterface<RefusalCase> {};

// The first model is set beforehand, so a refusal that cleared or half replaced the walk area
// would show. The entry in `files` is made for each case; whether a usable file stands behind it
// is up to `prepare`.
TEST_P(TerrainRefusalTest, RefusesAndKeepsTheWalkArea) {
    ASSERT_TRUE(CPathfinderMgr::GetInstance().setWalkArea_Model(L"ground"));
    auto other = std::make_shared<Ground>(L"other");
    ASSERT_TRUE(Objects().AddToEntities(other));
    files[L"other"] = NFilepath(L"/models/other.glb");
    GetParam().prepare(*this);
    runner->Log();
    EXPECT_FALSE(CPathfinderMgr::GetInstance().setWalkArea_Model(L"other"));
    const std::vector<std::wstring> log = runner->Log();
    for (const auto& message : GetParam().messages) EXPECT_THAT(log, Contains(message));
    EXPECT_EQ(CPathfinderMgr::GetInstance().GetWalkAreaObj(), ground.get());
    // The samples stay too: a walker is still placed on the first model.
    EXPECT_EQ(Placed(*Walker(4.f, 0.f)).y, 7.f);
}

const RefusalCase kRefusals[] = {
    {"UnreadableFile",
     [](TerrainTest&) {},
     {L"[NTerrain::Create] loadFromStream FAILED. filepath:/models/other.glb", L"could not fetch vertex data"}},
    {"NotAGlbFile",
     [](TerrainTest& t) { t.Write("Data/Models/other.glb", "solid cube"); },
     {L"could not fetch vertex data"}},
    {"NoPositions",
     [](TerrainTest& t) {
         // A node without a mesh gives a readable file with no positions, which has a message of
         // its own, apart from that of a file that cannot be read.
         GlbBuilder glb;
         glb.SetScene({glb.AddNode(nlohmann::json::object())});
         t.Write("Data/Models/other.glb", glb.Build());
     },
     {L"no vertex data"}},
};

INSTANTIATE_TEST_SUITE_P(Models, TerrainRefusalTest, testing::ValuesIn(kRefusals),
                         [](const testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

TEST_F(TerrainTest, OnlyAModelCanBeAModelWalkArea) {
    ASSERT_TRUE(Objects().AddToEntities(NEmpty::Create(L"plain")));
    EXPECT_FALSE(CPathfinderMgr::GetInstance().setWalkArea_Model(L"plain"));
    EXPECT_THAT(runner->Log(), Contains(L"could not find obj: plain that can be a walkable area (model)"));
    EXPECT_FALSE(CPathfinderMgr::GetInstance().HasWalkAreaObj());
}

// At x 4 the columns 0 and 10 both count, and the lower of 9 and 7 wins. From y 25, column 0
// offers at most 20 while column 10 reaches 30, and the walker lands on 20. At x -3 column 10 is
// left out, so the height is 9 and not 7. An offset is added last: 7 + 2 = 9.
TEST_F(TerrainTest, AWalkerStandsOnTheLowestOfTheNeighbouringSamples) {
    ASSERT_TRUE(CPathfinderMgr::GetInstance().setWalkArea_Model(L"ground"));
    const struct {
        const char* name;
        float x;
        float y;
        float offset;
        float placed_y;
    } cases[] = {
        {"BetweenColumnsBothCount", 4.f, 0.f, 0.f, 7.f},
        {"BeyondTheLastColumnItAndTheOneBefore", 12.f, 0.f, 0.f, 7.f},
        {"BeforeTheFirstColumnOnlyIt", -3.f, 0.f, 0.f, 9.f},
        {"AboveEverySampleTheLargest", 4.f, 25.f, 0.f, 20.f},
        {"TheOffsetKeepsItAbove", 4.f, 0.f, 2.f, 9.f},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Placed(*Walker(c.x, c.y, c.offset)), (Vec2{c.x, c.placed_y})) << c.name;
    }
}

TEST_F(TerrainTest, AFarWalkerIsPulledOverTheRenderTimeButNotBeforeTheFirstFrame) {
    ASSERT_TRUE(CPathfinderMgr::GetInstance().setWalkArea_Model(L"ground"));
    const auto walker = Walker(1000.f, 0.f);
    // No rendered frame apart yet: no time to spread the pull over.
    EXPECT_EQ(Placed(*walker).x, 1000.f);
    RenderFramesApart(20.0);
    // 990 units from the nearest column, a 20th of it in one frame.
    EXPECT_FLOAT_EQ(Placed(*walker).x, 1000.f - 990.f / 20.f);
    // Within 500 units there is no pull.
    EXPECT_EQ(Placed(*Walker(400.f, 0.f)).x, 400.f);
}

// The samples count from the model's own place, here at x 5000 and 5010, so the walker at 5004
// stands between them as one at 4 would at the origin. Measured against the unmoved columns it
// would be 4994 units away and pulled. The frames are needed because without a frame time there is
// no pull to notice.
TEST_F(TerrainTest, AModelAwayFromTheOriginDragsNothing) {
    ground->GetAbstractState(NStateGetMethod::PUSH).GetComponent<CTransform>().SetXY({5000.f, 0.f});
    ASSERT_TRUE(CPathfinderMgr::GetInstance().setWalkArea_Model(L"ground"));
    RenderFramesApart(20.0);
    EXPECT_EQ(Placed(*Walker(5004.f, 0.f)), (Vec2{5004.f, 7.f}));
}

}  // namespace
}  // namespace tdl::test
