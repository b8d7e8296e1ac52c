#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <GLES3/gl3.h>

#include <fmt/format.h>
#include <glm/gtc/matrix_transform.hpp>

#include <set>

#include "00.Core/CoreHelper.h"
#include "00.Core/VNState/Entities.h"
#include "80.Obj/Camera/NCamera.h"
#include "80.Obj/Effects/Skybox/NSkybox.h"
#include "80.Obj/Lights/NLight.h"
#include "80.Obj/Model/NModel.h"
#include "81.Components/Buffers/CModelBuffer.h"
#include "81.Components/Transform/CTransform.h"
#include "87.CmdHandlers/ImageCommandTest.h"
#include "87.CmdHandlers/ScenePixels.h"
#include "88.Managers/BufferMgr/CModelBufferImpl.h"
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
        project.Write("Data/Models/textured.glb", TexturedCube(Png8(1, 1, 4, {200, 200, 200, 255})));
        project.Write("Data/Models/greytextured.glb", TexturedCube(Png8(1, 1, 1, {200})));
        project.Write("Data/Models/upper.glb", UpperQuad());
        project.Write("Data/Models/bent.glb", BentStrip());
        gl->UseWindowTarget(64, 48);
    }
    void TearDown() override {
        if (!gl) return;
        runner.reset();
        ReleaseSceneGl();
    }

    // A white cube whose material takes a texture of one texel, the picture `png`.
    static std::string TexturedCube(const std::string& png, const glm::mat3& shape = glm::mat3(1.f)) {
        GlbBuilder glb = Cube(1, 1, 1, shape);
        glb.Json()["meshes"][0]["primitives"][0]["attributes"]["TEXCOORD_0"] =
            glb.AddFloats(std::vector<float>(48, 0.5f), "VEC2");
        glb.Json()["images"] = {{{"bufferView", glb.AddView(png)}, {"mimeType", "image/png"}}};
        glb.Json()["textures"] = {{{"source", 0}}};
        glb.Json()["materials"][0]["pbrMetallicRoughness"]["baseColorTexture"] = {{"index", 0}};
        return glb.Build();
    }
    // The cube of cube.glb with a skin of one bone that leaves it where it is.
    static std::string SkinnedCube(const glm::mat3& shape) {
        GlbBuilder glb = Cube(0.8f, 0.4f, 0.2f, shape);
        auto& attributes = glb.Json()["meshes"][0]["primitives"][0]["attributes"];
        std::vector<float> weights;
        for (int v = 0; v < 24; ++v) weights.insert(weights.end(), {1, 0, 0, 0});
        attributes["JOINTS_0"] = glb.AddUints(std::vector<std::uint32_t>(96, 0), "VEC4", 5121);
        attributes["WEIGHTS_0"] = glb.AddFloats(weights, "VEC4");
        const int bone = glb.AddNode(nlohmann::json::object());
        glb.Json()["skins"] = {
            {{"joints", {bone}},
             {"inverseBindMatrices", glb.AddFloats({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, "MAT4")}}};
        glb.Json()["nodes"][0]["skin"] = 0;
        glb.SetScene({0, bone});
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

    // A red strip along x (-0.5 to 0.5, 0.2 high) skinned to two bones at the origin: the
    // right half follows the second bone, which stands at x 0.1 turned a quarter about z, so
    // that half points up. A green square on a node without a skin at (-0.3, -0.3): only the
    // meshes are mirrored, not the nodes' places, so it shows up and left. An animation would
    // turn the bone back over 2 s.
    static std::string BentStrip() {
        GlbBuilder glb;
        glb.Json()["materials"] = {{{"pbrMetallicRoughness", {{"baseColorFactor", {1, 0, 0, 1}}}}},
                                   {{"pbrMetallicRoughness", {{"baseColorFactor", {0, 1, 0, 1}}}}}};
        const int strip = glb.AddMesh({-0.5f, -0.1f, 0, 0,    -0.1f, 0, 0,    0.1f, 0, -0.5f, 0.1f, 0,  //
                                       0,     -0.1f, 0, 0.5f, -0.1f, 0, 0.5f, 0.1f, 0, 0,     0.1f, 0},
                                      {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}, 0);
        auto& attributes = glb.Json()["meshes"][strip]["primitives"][0]["attributes"];
        std::vector<std::uint32_t> joints;
        std::vector<float> weights;
        for (std::uint32_t v = 0; v < 8; ++v) {
            joints.insert(joints.end(), {v < 4 ? 0u : 1u, 0, 0, 0});
            weights.insert(weights.end(), {1, 0, 0, 0});
        }
        attributes["JOINTS_0"] = glb.AddUints(joints, "VEC4", 5121);
        attributes["WEIGHTS_0"] = glb.AddFloats(weights, "VEC4");
        const int square =
            glb.AddMesh({-0.1f, -0.1f, 0, 0.1f, -0.1f, 0, 0.1f, 0.1f, 0, -0.1f, 0.1f, 0}, {0, 1, 2, 0, 2, 3}, 1);
        const float turn = std::sqrt(0.5f);
        const int bone1 = glb.AddNode({{"translation", {0.1f, 0, 0}}, {"rotation", {0, 0, turn, turn}}});
        const int bone0 = glb.AddNode({{"children", {bone1}}});
        glb.Json()["skins"] = {
            {{"joints", {bone0, bone1}},
             {"inverseBindMatrices", glb.AddFloats({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0,     0, 0, 1,  //
                                                    1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -0.1f, 0, 0, 1},
                                                   "MAT4")}}};
        const int skinned = glb.AddNode({{"mesh", strip}, {"skin", 0}});
        const int plain = glb.AddNode({{"mesh", square}, {"translation", {-0.3f, -0.3f, 0}}});
        glb.SetScene({skinned, bone0, plain});
        glb.Json()["animations"] = {
            {{"samplers",
              {{{"input", glb.AddFloats({0, 2}, "SCALAR")},
                {"output", glb.AddFloats({0, 0, turn, turn, 0, 0, 0, 1}, "VEC4")}}}},
             {"channels", {{{"sampler", 0}, {"target", {{"node", bone1}, {"path", "rotation"}}}}}}}};
        return glb.Build();
    }

    Pixel At(int x, int y) { return SceneAt(*runner, *gl, x, y); }
    // Every pixel of the window after the render step.
    std::vector<Pixel> Window() {
        runner->Render();
        const auto pixels = gl->ReadPixels();
        std::vector<Pixel> all;
        if (!pixels) return all;
        for (int y = 0; y < pixels->Height(); ++y) {
            for (int x = 0; x < pixels->Width(); ++x) {
                const std::uint8_t* p = pixels->Row(y) + x * 4;
                all.push_back({p[0], p[1], p[2], p[3]});
            }
        }
        return all;
    }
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

// A model zoomed to a size is lit as the same model built at that size: a box turned 45
// degrees about y, so that two faces show, under a light above, right of and before it. At
// 500 times the unit box's size it stands 200 000 units before the eye and looks as the unit
// box would from 400 units. A zoom that stretches it unevenly turns its faces' normals.
TEST_F(ModelSceneTest, AZoomedModelIsLitAsTheModelBuiltAtThatSize) {
    enum class Finish { coloured, textured, skinned };
    struct Case {
        const char* name;
        glm::vec3 size;
        Finish finish;
    };
    const Case cases[] = {
        {"500 times as large", {500, 500, 500}, Finish::coloured},
        {"textured", {500, 500, 500}, Finish::textured},
        {"skinned", {500, 500, 500}, Finish::skinned},
        {"twice as wide as deep and high", {1000, 500, 500}, Finish::coloured},
    };
    const glm::mat3 turned = glm::mat3(glm::rotate(glm::mat4(1.f), glm::radians(45.f), {0, 1, 0}));
    const auto file = [](Finish finish, const glm::mat3& shape) {
        switch (finish) {
            case Finish::textured: return TexturedCube(Png8(1, 1, 4, {200, 200, 200, 255}), shape);
            case Finish::skinned: return SkinnedCube(shape);
            default: return Cube(0.8f, 0.4f, 0.2f, shape).Build();
        }
    };
    const std::string scene = "camera_mode 2\nlightMode 1\nlight l 100032 -99976 4000\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        project.Write("Data/Models/unit.glb", file(c.finish, turned));
        project.Write("Data/Models/built.glb", file(c.finish, glm::mat3(glm::scale(glm::mat4(1.f), c.size)) * turned));
        Run(scene + "model m built.glb 32 24 1000\n");
        const std::vector<Pixel> built = Window();
        Run(scene + "model m unit.glb 32 24 1000\n" +
            fmt::format("zoom m {}% {}% {}%\n", c.size.x * 100, c.size.y * 100, c.size.z * 100));
        const std::vector<Pixel> zoomed = Window();
        ASSERT_EQ(zoomed.size(), built.size());
        std::set<Pixel> shades(built.begin(), built.end());
        EXPECT_GT(shades.size(), 20u) << "the built model is shaded";
        int differing = 0;
        for (std::size_t i = 0; i < built.size(); ++i) differing += Near(built[i], zoomed[i]) ? 0 : 1;
        EXPECT_LE(differing, 8) << "of " << built.size() << " pixels; " << shades.size() << " shades built";
    }
}

// The texel is (200, 200, 200), in colour or in grey.
TEST_F(ModelSceneTest, AnUnlitTexturedMeshTakesTheModelColourTwice) {
    for (const char* model : {"textured.glb", "greytextured.glb"}) {
        SCOPED_TRACE(model);
        Run(std::string("camera_mode 2\nmodel m ") + model + " 32 24 2998\nrgb m #FF80FF\n");
        const Pixel centre = At(32, 24);
        EXPECT_TRUE(Near(centre, {200, 50, 200, 255})) << centre[0] << " " << centre[1] << " " << centre[2];
    }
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

// One model unit is 29 pixels at the strip's distance (200 units before the eye).
TEST_F(ModelSceneTest, ASkinnedStripShowsThePoseOfItsBonesAndAMeshWithoutSkinItsNodesPlace) {
    Run("camera_mode 2\nmodel m bent.glb 32 24 2998\n");
    const auto& matrices = Find<NModel>(L"m")->Buffer()->Impl()->JointMatrices();
    const glm::mat4 bone1 = glm::rotate(glm::translate(glm::mat4(1.f), {0.1f, 0, 0}), glm::radians(90.f), {0, 0, 1});
    const glm::mat4 expected[] = {glm::mat4(1.f), bone1 * glm::translate(glm::mat4(1.f), {-0.1f, 0, 0})};
    const auto expectPose = [&] {
        ASSERT_EQ(matrices.size(), 2u);
        for (std::size_t joint = 0; joint < 2; ++joint) {
            for (int column = 0; column < 4; ++column) {
                for (int row = 0; row < 4; ++row) {
                    EXPECT_NEAR(matrices[joint][column][row], expected[joint][column][row], 1e-5f);
                }
            }
        }
        const Pixel background = At(1, 1);
        EXPECT_TRUE(Near(At(24, 24), {255, 0, 0, 255})) << "the left half stays";
        EXPECT_TRUE(Near(At(34, 15), {255, 0, 0, 255})) << "the right half points up";
        EXPECT_EQ(At(42, 24), background) << "where the right half lay unposed";
        EXPECT_TRUE(Near(At(23, 15), {0, 255, 0, 255})) << "the square without a skin";
    };
    expectPose();
    runner->StepFrames(120);
    expectPose();
}

// Six faces of one colour each; the camera turned to look along each axis (nearly, along
// y, where its up would be its view) sees the face the sky command gave that axis.
TEST_F(ModelSceneTest, TheSkyShowsEachFaceAlongItsAxis) {
    const Rgba colours[] = {{255, 0, 0, 255},   {0, 255, 0, 255},   {0, 0, 255, 255},
                            {255, 255, 0, 255}, {0, 255, 255, 255}, {255, 0, 255, 255}};
    for (int face = 0; face < 6; ++face) Image("f" + std::to_string(face) + ".png", 4, 4, colours[face]);
    Run("camera_mode 2\nsky f0.png f1.png f2.png f3.png f4.png f5.png\n");
    struct Case {
        const char* name;
        CoreMath::Vector3<float> turn;
        int face;
    };
    const Case cases[] = {
        {"-y: the 1st", {89, 0, 0}, 0}, {"+y: the 2nd", {271, 0, 0}, 1}, {"+z: the 3rd", {0, 180, 0}, 2},
        {"-z: the 4th", {0, 0, 0}, 3},  {"-x: the 5th", {0, 270, 0}, 4}, {"+x: the 6th", {0, 90, 0}, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CoreHelper::Entities().pCamera->GetState(NStateGetMethod::PUSH).GetComponent<CTransform>().SetRotation(c.turn);
        runner->StepFrames(1);
        const Rgba& colour = colours[c.face];
        const Pixel centre = At(32, 24);
        EXPECT_TRUE(Near(centre, {colour[0], colour[1], colour[2], colour[3]}))
            << centre[0] << " " << centre[1] << " " << centre[2];
    }
}

TEST_F(ModelSceneTest, GreySkyFacesShowGrey) {
    for (int face = 0; face < 6; ++face) {
        project.Write("Data/Images/g" + std::to_string(face) + ".png",
                      Png8(4, 4, 1, std::vector<std::uint8_t>(16, 224)));
    }
    Run("camera_mode 2\nsky g0.png g1.png g2.png g3.png g4.png g5.png\n");
    const Pixel centre = At(32, 24);
    EXPECT_TRUE(Near(centre, {224, 224, 224, 255})) << centre[0] << " " << centre[1] << " " << centre[2];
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
