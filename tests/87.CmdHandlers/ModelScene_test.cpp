#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <GLES3/gl3.h>

#include <array>
#include <cstdlib>

#include "80.Obj/Effects/Skybox/NSkybox.h"
#include "80.Obj/Lights/NLight.h"
#include "80.Obj/Model/NModel.h"
#include "81.Components/Transform/CTransform.h"
#include "87.CmdHandlers/ImageCommandTest.h"
#include "87.CmdHandlers/ScenePixels.h"
#include "88.Managers/ObjMgr/ObjMgr.h"
#include "support/GlbBuilder.h"

namespace tdl::test {
namespace {

// Models drawn by the engine's render step into a 64 x 48 window by the 3D camera, which
// stands at r 3000 on the window's centre looking down the z axis. A model at r 2998 there
// shows a unit cube's front face 150 units before the eye, filling the window's middle.
class ModelSceneTest : public ImageCommandTest {
protected:
    using Pixel = ScenePixel;

    void SetUp() override {
        gl = GlContext::Shared();
        if (!gl) GTEST_SKIP() << GlContext::WhyUnavailable();
        ImageCommandTest::SetUp();
        project.Write("Data/Models/cube.glb", CubeGlb(0.8f, 0.4f, 0.2f));
        project.Write("Data/Models/textured.glb", TexturedCube());
        project.Write("Data/Models/upper.glb", UpperQuad());
        gl->UseWindowTarget(64, 48);
    }
    void TearDown() override {
        if (!gl) return;
        runner.reset();
        ReleaseSceneGl();
    }

    // A white cube whose material takes a texture of one texel (200, 200, 200).
    static std::string TexturedCube() {
        GlbBuilder glb = Cube(1, 1, 1);
        glb.Json()["meshes"][0]["primitives"][0]["attributes"]["TEXCOORD_0"] =
            glb.AddFloats(std::vector<float>(48, 0.5f), "VEC2");
        glb.Json()["images"] = {
            {{"bufferView", glb.AddView(Png8(1, 1, 4, {200, 200, 200, 255}))}, {"mimeType", "image/png"}}};
        glb.Json()["textures"] = {{{"source", 0}}};
        glb.Json()["materials"][0]["pbrMetallicRoughness"]["baseColorTexture"] = {{"index", 0}};
        return glb.Build();
    }
    // A green quad over the upper half of the unit square (y 0.1 to 0.5): up in the model.
    static std::string UpperQuad() {
        GlbBuilder glb;
        glb.Json()["materials"] = {{{"pbrMetallicRoughness", {{"baseColorFactor", {0, 1, 0, 1}}}}}};
        const int mesh =
            glb.AddMesh({-0.5f, 0.1f, 0, 0.5f, 0.1f, 0, 0.5f, 0.5f, 0, -0.5f, 0.5f, 0}, {0, 1, 2, 0, 2, 3}, 0);
        glb.SetScene({glb.AddNode({{"mesh", mesh}})});
        return glb.Build();
    }

    Pixel At(int x, int y) { return SceneAt(*runner, *gl, x, y); }
    static bool Near(const Pixel& a, const Pixel& b) { return ScenePixelsNear(a, b, kTolerance); }

    static constexpr int kTolerance = 2;
    static constexpr const char* kCube = "camera_mode 2\nmodel m cube.glb 32 24 2998\n";
    GlContext* gl = nullptr;
};

// A light 500 units before the front face, on its axis or 866 units aside (60 degrees).
TEST_F(ModelSceneTest, LightsAddMaterialTimesLightTimesModelColourByTheirAngle) {
    struct Case {
        const char* name;
        std::string lines;
        Pixel centre;
    };
    const Case cases[] = {
        {"unlit: the material", "", {204, 102, 51, 255}},
        {"lit without lights: black", "lightMode 1\n", {0, 0, 0, 255}},
        {"a white light before the face", "lightMode 1\nlight l 32 24 3003.5\n", {204, 102, 51, 255}},
        {"times the model colour", "lightMode 1\nlight l 32 24 3003.5\nrgb m #FF80FF\n", {204, 51, 51, 255}},
        {"at 60 degrees: half", "lightMode 1\nlight l 898.03 24 3003.5\n", {102, 51, 26, 255}},
        {"a light's alpha scales it", "lightMode 1\nlight l 32 24 3003.5\nalpha l 128\n", {102, 51, 26, 255}},
        {"light0 adds nothing", "lightMode 1\nlight0 l 32 24 3003.5\n", {0, 0, 0, 255}},
        {"light mode 0: the material", "lightMode 0\nlight l 898.03 24 3003.5\n", {204, 102, 51, 255}},
        {"lights not applied: the material",
         "lightMode 1\nlight l 898.03 24 3003.5\nlightApply m false\n",
         {204, 102, 51, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Run(kCube + c.lines);
        const Pixel centre = At(32, 24);
        EXPECT_TRUE(Near(centre, c.centre)) << centre[0] << " " << centre[1] << " " << centre[2] << " " << centre[3];
    }
}

TEST_F(ModelSceneTest, AnUnlitTexturedMeshTakesTheModelColourTwice) {
    Run("camera_mode 2\nmodel m textured.glb 32 24 2998\nrgb m #FF80FF\n");
    const Pixel centre = At(32, 24);
    EXPECT_TRUE(Near(centre, {200, 50, 200, 255})) << centre[0] << " " << centre[1] << " " << centre[2];
}

TEST_F(ModelSceneTest, ThirteenLightsHideLitModelsInEveryFrameAndTheDepthTestIsLessOrEqualAfter) {
    std::string lights;
    // One light that shows the face, eleven that add nothing.
    for (int i = 0; i < 12; ++i) lights += (i == 0 ? "light l" : "light0 l") + std::to_string(i) + " 32 24 3003.5\n";
    Run(kCube + lights + "lightMode 1\n");
    const Pixel background = At(1, 1);
    EXPECT_TRUE(Near(At(32, 24), {204, 102, 51, 255}));
    GLint depthFunction = 0;
    glGetIntegerv(GL_DEPTH_FUNC, &depthFunction);
    EXPECT_EQ(depthFunction, GL_LEQUAL);
    // A thirteenth light as a save would bring it, past the command's limit.
    ASSERT_TRUE(CObjMgr::GetInstance().AddToEntities(NLight::Create(L"loaded")));
    runner->FailedChecks();
    EXPECT_EQ(At(32, 24), background);
    EXPECT_EQ(At(32, 24), background);
    EXPECT_THAT(runner->FailedChecks(),
                testing::Each(testing::HasSubstr("static_cast<int>(lights.size()) <= NLight::g_max_lights")));
    CoreHelper::SysVars().light_mode.setCurVal(0);
    EXPECT_TRUE(Near(At(32, 24), {204, 102, 51, 255})) << "unlit, the same scene draws";
}

TEST_F(ModelSceneTest, ModelsOfOneFileShareTheirBufferAndKeepTheirOwnColourAndPlace) {
    Run("camera_mode 2\nmodel a cube.glb 32 24 2998\nmodel b cube.glb 1000 24 2998\nrgb b #FF0000\n"
        "lightMode 1\nlightApply b false\nlight l 32 24 3003.5\n");
    EXPECT_EQ(Find<NModel>(L"a")->Buffer(), Find<NModel>(L"b")->Buffer());
    EXPECT_TRUE(Near(At(32, 24), {204, 102, 51, 255})) << "lit by its light, in its own colour";
    Run("camera_mode 2\nmodel a cube.glb 1000 24 2998\nmodel b cube.glb 32 24 2998\nrgb b #FF0000\n"
        "lightMode 1\nlightApply b false\nlight l 898.03 24 3003.5\n");
    EXPECT_TRUE(Near(At(32, 24), {204, 0, 0, 255})) << "unlit, in its own colour";
}

TEST_F(ModelSceneTest, AModelIsMirroredSoThatItsUpIsUpOnTheScreen) {
    Run("camera_mode 2\nmodel m upper.glb 32 24 2998\n");
    const Pixel background = At(1, 1);
    EXPECT_TRUE(Near(At(32, 16), {0, 255, 0, 255}));
    EXPECT_EQ(At(32, 32), background);
}

TEST_F(ModelSceneTest, ModelsLightsAndTheSkyComeBackFromASave) {
    Run("sky big.png big.png big.png big.png big.png big.png\nmodel m cube.glb 1 2 3\nmodel n cube.glb 0 0 0\n"
        "lightApply n false\nlight l 4.5 5 6\n");
    pugi::xml_document saved;
    ASSERT_TRUE(CObjMgr::GetInstance().SaveToData(saved));
    const pugi::xml_node model = saved.find_node([](const pugi::xml_node& node) {
        return std::string(node.name()) == "obj" && std::string(node.attribute("name").value()) == "m";
    });
    EXPECT_STREQ(model.child("properties").attribute("filepath").value(), "/models/cube.glb");
    model.child("properties").remove_attribute("_light_apply");
    CObjMgr::GetInstance().CreateFromData(saved);
    ASSERT_TRUE(Find<NModel>(L"m"));
    ASSERT_TRUE(Find<NModel>(L"n"));
    EXPECT_FALSE(Find<NModel>(L"m")->GetState()._light_apply) << "a save without the setting reads false";
    EXPECT_FALSE(Find<NModel>(L"n")->GetState()._light_apply);
    EXPECT_EQ(Part<CTransform>(L"m").GetXYR(), (CoreMath::Vector3<float>{1, 2, 3}));
    ASSERT_TRUE(Find<NLight>(L"l"));
    EXPECT_EQ(Part<CTransform>(L"l").GetXYR(), (CoreMath::Vector3<float>{4.5f, 5, 6}));
    ASSERT_TRUE(Find<NSkybox>(NSkybox::kName));
    EXPECT_THAT(runner->FailedChecks(), testing::IsEmpty());
}

}  // namespace
}  // namespace tdl::test
