/*
 * Draws glTF models through the shared model buffer and checks the colour at the window's centre,
 * the lighting switch and its limit, the sharing between models, the draw count and what loading
 * reports. A drawing test adds models and lights to the scene, switches the light mode where it
 * needs to and has the centre pixel read after a draw. The loading test draws nothing: it builds
 * small files in memory, writes them to the project and compares the outcome and the log text.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "00.Core/CoreHelper.h"
#include "00.Core/VNState/SysVars.h"
#include "80.Obj/Lights/NLight.h"
#include "80.Obj/Model/NModel.h"
#include "81.Components/Buffers/CModelBuffer.h"
#include "81.Components/Colour/CColour.h"
#include "81.Components/Transform/CTransform.h"
#include "88.Managers/BufferMgr/BufferMgr.h"
#include "88.Managers/BufferMgr/CModelBufferImpl.h"
#include "88.Managers/CameraMgr/CameraMgr.h"
#include "88.Managers/RenderMgr/GLState/GLState.h"
#include "88.Managers/ResourceMgrs/Shaders/ProgramDrawing.h"
#include "Platform/Gl/GlErrors.h"
#include "Platform/Gl/GlName.h"
#include "Platform/Gl/RenderState.h"
#include "support/GlbBuilder.h"
#include "support/LogCapture.h"
#include "support/SceneFixture.h"

namespace tdl::test {
namespace {

// A cube of material (204, 102, 51) seen by the 2D camera, 100 pixels wide in a window of
// 32: the face toward the camera fills the window.
class ModelBufferTest : public SceneTest {
protected:
    static constexpr int kSize = 32;

    // The camera's matrices depend on the backbuffer size, so the size is set before they are
    // updated. Errors gathered until then are dropped, which leaves the check in TearDown to the
    // test's own work.
    void SetUp() override {
        gl = GlContext::Shared();
        if (!gl) GTEST_SKIP() << GlContext::WhyUnavailable();
        Begin(true);
        // The factors times 255 give the expected pixel: 0.8, 0.4 and 0.2 become 204, 102 and 51.
        project.Write("Data/Models/cube.glb", CubeGlb(0.8f, 0.4f, 0.2f));
        CCameraMgr::GetInstance().setBackbufferSize({kSize, kSize});
        CCameraMgr::GetInstance().UpdateMatrices();
        platform::gl::DrainGlErrors();
    }
    void TearDown() override {
        if (!gl) return;
        // Taking the runner down may itself raise GL errors, so it happens before they are read.
        // The names queued by then are deleted afterwards.
        runner.reset();
        EXPECT_TRUE(platform::gl::DrainGlErrors().empty());
        platform::gl::DeleteQueuedGlNames();
        SceneTest::TearDown();
    }

    // Returns null when creation fails, since a fatal gtest assertion cannot be used in a function
    // that returns a value. The cube is centred at (16, 16), where Centre reads its pixel.
    std::shared_ptr<NModel> Model(const tstring& name = L"cube") {
        auto model = NModel::Create(name, L"cube.glb");
        EXPECT_TRUE(model);
        if (!model) return nullptr;
        model->GetState(NStateGetMethod::PUSH).GetComponent<CTransform>().SetXY({kSize / 2.f, kSize / 2.f});
        EXPECT_TRUE(Objects().AddToEntities(model));
        return model;
    }
    // No colour is set, so the light shines in its default, which the lit test expects to be
    // white. With x and y at the cube's centre, the r of 1000 used by the callers puts it before
    // the visible face.
    std::shared_ptr<NLight> Light(const tstring& name, float x, float y, float r) {
        auto light = NLight::Create(name);
        CTransform& transform = light->GetState(NStateGetMethod::PUSH).GetComponent<CTransform>();
        transform.SetXY({x, y});
        transform.SetR(r);
        EXPECT_TRUE(Objects().AddToEntities(light));
        return light;
    }
    // The tests use 1 for lit and 0 for unlit drawing.
    static void LightMode(int mode) { CoreHelper::SysVars().light_mode.pushCurVal() = mode; }

    // The window's centre after drawing the models.
    Rgba Centre(const std::vector<std::shared_ptr<NModel>>& models) {
        gl->UseWindowTarget(kSize, kSize);
        // Depth testing lets the cube's nearer faces win over the farther ones whatever order they
        // are drawn in. It is switched off again because the context is shared with other tests.
        platform::gl::SetDepthTest(true);
        platform::gl::ClearBound(0, 0, 0, 0);
        for (const auto& model : models) model->Render();
        platform::gl::SetDepthTest(false);
        return Pixel(*gl->ReadPixels(), kSize / 2, kSize / 2);
    }

    GlContext* gl = nullptr;
};

TEST_F(ModelBufferTest, UnlitShowsTheMaterialTimesTheModelColour) {
    const auto cube = Model();
    EXPECT_THAT(Centre({cube}), NearRgba(Rgba{204, 102, 51, 255}));
    // 127.5 of 255 halves the green channel: 102 becomes 51, while red and blue keep their values.
    cube->GetState(NStateGetMethod::PUSH).GetComponent<CColour>().SetColour({255, 127.5f, 255, 255});
    EXPECT_THAT(Centre({cube}), NearRgba(Rgba{204, 51, 51, 255}));
}

TEST_F(ModelBufferTest, LitWithoutLightsIsBlackAndAWhiteLightBeforeTheFaceGivesTheMaterial) {
    const auto cube = Model();
    LightMode(1);
    // Without a light the lit model does not fall back to its material. The alpha of 255 shows
    // that it was drawn in black, as the cleared target has alpha 0.
    EXPECT_THAT(Centre({cube}), NearRgba(Rgba{0, 0, 0, 255}));
    Light(L"sun", kSize / 2.f, kSize / 2.f, 1000);
    EXPECT_THAT(Centre({cube}), NearRgba(Rgba{204, 102, 51, 255}));
    cube->GetState(NStateGetMethod::PUSH)._light_apply = false;
    EXPECT_THAT(Centre({cube}), NearRgba(Rgba{204, 102, 51, 255})) << "unlit, the material";
}

TEST_F(ModelBufferTest, ThirteenLightsHideTheModelInEveryFrame) {
    const auto cube = Model();
    LightMode(1);
    for (int i = 0; i < 13; ++i) Light(L"l" + std::to_wstring(i), kSize / 2.f, kSize / 2.f, 1000);
    // Captured from here on, so the report has to come from drawing and not from adding the
    // lights.
    LogCapture log;
    EXPECT_THAT(Centre({cube}), NearRgba(Rgba{0, 0, 0, 0}));
    // The second frame shows that the refusal is no one-off: the model stays away while there are
    // too many lights.
    EXPECT_THAT(Centre({cube}), NearRgba(Rgba{0, 0, 0, 0}));
    // The report is matched by the text of the condition and the name of the function, so renaming
    // either in the engine needs the same change here.
    EXPECT_TRUE(log.ReportedCheck(L"static_cast<int>(lights.size()) <= NLight::g_max_lights", L"Render"));
    // Unlit drawing has no use for the lights, so the thirteen still in the scene no longer hide
    // the model.
    LightMode(0);
    EXPECT_THAT(Centre({cube}), NearRgba(Rgba{204, 102, 51, 255}));
}

TEST_F(ModelBufferTest, TwoModelsOfOneFileShareTheBufferAndKeepTheirColours) {
    const auto first = Model(L"a");
    const auto second = Model(L"b");
    EXPECT_EQ(first->Buffer(), second->Buffer());
    // Both colours are set before anything is drawn. Were the colour kept in the shared buffer,
    // the second model's alpha of 0 would hide the first as well.
    second->GetState(NStateGetMethod::PUSH).GetComponent<CColour>().SetColour({255, 255, 255, 0});
    EXPECT_THAT(Centre({first, second}), NearRgba(Rgba{204, 102, 51, 255}));
}

// Each mesh drawn counts one draw call of the frame; a transparent model draws none.
TEST_F(ModelBufferTest, EachMeshDrawnCountsOneDrawCall) {
    const auto shown = Model(L"a");
    const auto transparent = Model(L"b");
    transparent->GetState(NStateGetMethod::PUSH).GetComponent<CColour>().SetColour({255, 255, 255, 0});
    // The counter may already hold earlier draws, so the test compares the difference.
    const std::uint64_t before = CGLState::GetInstance().GetDrawCount();
    std::ignore = Centre({shown, transparent});
    EXPECT_EQ(CGLState::GetInstance().GetDrawCount() - before, 1u) << "the cube is one mesh";
}

TEST_F(ModelBufferTest, AMissingFileIsTriedAgainAtTheNextRequest) {
    LogCapture log;
    // The failure must not be remembered: a stored null would answer the second request too,
    // although the file exists by then.
    EXPECT_FALSE(CModelBuffer::Shared(L"/models/late.glb"));
    project.Write("Data/Models/late.glb", CubeGlb(1, 1, 1));
    EXPECT_TRUE(CModelBuffer::Shared(L"/models/late.glb"));
}

// What loading a file says, and whether it gives a model.
TEST_F(ModelBufferTest, LoadingReportsWhatItReadsAndRefuses) {
    // Three vertices and one triangle, in a scene with the single node 0. The edit works on the
    // JSON before Build, so a case states just how it differs from a file that loads.
    const auto triangle = [](const std::function<void(GlbBuilder&)>& edit) {
        GlbBuilder glb;
        const int mesh = glb.AddMesh({0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 1, 2});
        glb.SetScene({glb.AddNode({{"mesh", mesh}})});
        edit(glb);
        return glb.Build();
    };
    struct Case {
        const char* name;
        std::string file;
        bool loads;
        const char* channel;  // "debug", "warning" or "error"
        std::string text;
    };
    const Case cases[] = {
        {"two skins of 3 and 5 joints", triangle([](GlbBuilder& glb) {
             // Node 0 and these seven make eight nodes, so the joints 0 to 7 exist. The skins take
             // 3 and 5 of them: 8 in total, at most 5 in one skin.
             for (int i = 0; i < 7; ++i)
                 glb.Json()["scenes"][0]["nodes"].push_back(glb.AddNode(nlohmann::json::object()));
             glb.Json()["skins"] = {{{"joints", {0, 1, 2}}}, {{"joints", {3, 4, 5, 6, 7}}}};
         }),
         true, "debug", "Loaded 2 skins with 8 joints in total and at most 5 joints per skin"},
        {"a scene without meshes", triangle([](GlbBuilder& glb) { glb.Json()["nodes"][0].erase("mesh"); }), true,
         "debug", "No scene, loading the first mesh"},
        {"animations", triangle([](GlbBuilder& glb) {
             // Empty channels and samplers are enough, as the expected message reports the number
             // of animations.
             glb.Json()["animations"] = {
                 {{"channels", nlohmann::json::array()}, {"samplers", nlohmann::json::array()}}};
         }),
         true, "debug", "Importing the first animation out of 1"},
        {"a mesh without normals", triangle([](GlbBuilder&) {}), true, "debug",
         "Mesh #0 doesn't have normals, generating smooth ones using information from the index buffer"},
        {"no default scene", triangle([](GlbBuilder& glb) {
             // The default index goes together with the list, since it would otherwise point into
             // a list that is gone.
             glb.Json().erase("scenes");
             glb.Json().erase("scene");
         }),
         true, "debug", "Loaded 0 skins with 0 joints in total and at most 0 joints per skin"},
        {"a parent cycle", triangle([](GlbBuilder& glb) { glb.Json()["nodes"][0]["children"] = {0}; }), false,
         "warning", "Cannot load the scene, aborting: node 0 has more than one parent"},
        {"an index past the vertices", triangle([](GlbBuilder& glb) {
             // The vertices are 0, 1 and 2, so 9 is outside. The mesh is skipped and the model
             // still loads, unlike the cycle, which gives up the whole file.
             glb.Json()["meshes"][0]["primitives"][0]["indices"] = glb.AddUints({0, 1, 9}, "SCALAR");
         }),
         true, "warning", "Cannot load the mesh, skipping: index 9 is out of range for 3 vertices"},
        {"a skin too large for the GL", triangle([](GlbBuilder& glb) {
             nlohmann::json joints = nlohmann::json::array();
             // Repeating node 0 is enough, as the refusal concerns the number of joints. The
             // expected text stops before the GL's own limit, which differs between drivers.
             for (int i = 0; i < 5000; ++i) joints.push_back(0);
             glb.Json()["skins"] = {{{"joints", joints}}};
         }),
         false, "error", "Cannot load a skin of 5000 joints: it needs 20032 vertex uniform vectors, the GL offers"},
        {"not a model", "plain text", false, "warning", "model import failed: the data is not a glTF binary file"},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A file of its own per case: the stream loader keeps what it read.
        const std::string file = "case" + std::to_string(index++) + ".glb";
        project.Write("Data/Models/" + file, c.file);
        // A capture for each case keeps a message of an earlier case from satisfying the search.
        LogCapture log;
        // Widening the name character by character works because it is plain ASCII: case0.glb,
        // case1.glb and so on.
        EXPECT_EQ(CModelBufferImpl::Load(NFilepath(L"/models/" + std::wstring(file.begin(), file.end()))) != nullptr,
                  c.loads);
        // Looks in the channel the case names, so the right text at the wrong severity fails as
        // well.
        const std::string channel = std::string(c.channel) == "debug"     ? log.DebugChannel()
                                    : std::string(c.channel) == "warning" ? log.WarningChannel()
                                                                          : log.ErrorChannel();
        EXPECT_THAT(channel, testing::HasSubstr(c.text));
    }
}

}  // namespace
}  // namespace tdl::test
