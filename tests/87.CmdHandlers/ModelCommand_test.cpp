/*
 * Runs `model`, `preLoad` and `lightApply` lines and checks the model objects and shared buffers
 * they leave. Refused lines are checked for their code and message, and for leaving an earlier
 * model in place. One test passes a model through its save data and back without a script. An
 * OpenGL context is needed throughout.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include "80.Obj/Model/NModel.h"
#include "81.Components/Buffers/CModelBuffer.h"
#include "81.Components/Colour/CColour.h"
#include "81.Components/Renderable/CRenderable.h"
#include "81.Components/Transform/CTransform.h"
#include "87.CmdHandlers/ImageCommandTest.h"
#include "88.Managers/BufferMgr/BufferMgr.h"
#include "support/GlContext.h"
#include "support/GlbBuilder.h"

namespace tdl::test {
namespace {

using testing::ElementsAre;

class ModelCommandTest : public ImageCommandTest {
protected:
    void SetUp() override {
        // GTEST_SKIP leaves SetUp at once, so without a context neither the base setup nor the
        // test body runs.
        if (!GlContext::Shared()) GTEST_SKIP() << GlContext::WhyUnavailable();
        ImageCommandTest::SetUp();
        project.Write("Data/Models/cube.glb", CubeGlb(1, 1, 1));
        // The same bytes as cube.glb, so only the ending of the name can be the reason this file
        // is refused.
        project.Write("Data/Models/cube.gltf", CubeGlb(1, 1, 1));
        project.Write("Data/Models/bad.glb", "not a model");
    }
};

TEST_F(ModelCommandTest, PlacesTheModelAtWholePositions) {
    struct Case {
        const char* name;
        std::string line;
        CoreMath::Vector3<float> xyr;
        float alpha;
        CameraRelationship camera;
    };
    // Flooring goes towards minus infinity: -3.2 becomes -4, where cutting off the decimals would
    // give -3.
    const Case cases[] = {
        {"positions are floored", "model m cube.glb 10.7 -3.2 1.5", {10, -4, 1}, 255, CameraRelationship::camera_mode},
        {"model0 starts transparent", "model0 m cube.glb 0 0 0", {0, 0, 0}, 0, CameraRelationship::camera_mode},
        {"a camera word and an unused token",
         "model m cube.glb 1 2 3 2DView extra",
         {1, 2, 3},
         255,
         CameraRelationship::view_2d},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Run(c.line + "\nprev\n");
        EXPECT_THAT(results, ElementsAre(0));
        ASSERT_TRUE(Find<NModel>(L"m"));
        EXPECT_EQ(Part<CTransform>(L"m").GetXYR(), c.xyr);
        EXPECT_EQ(Part<CColour>(L"m").GetColour().a, c.alpha);
        EXPECT_EQ(Part<CRenderable>(L"m")._camera_relationship, c.camera);
    }
}

TEST_F(ModelCommandTest, RefusalsKeepTheModelThereWas) {
    ExpectRuns({
        {"a position that is no number", "model m cube.glb x 0 0", 15, {}},
        {"a name of another kind", "cg m a.png 0 0 0\nmodel m cube.glb 0 0 0", 12, {}},
        {"a file that is no model",
         "model m cube.glb 0 0 0\nmodel m bad.glb 0 0 0",
         7,
         {L"failed to load: '/models/bad.glb': the file is corrupt ('/scripts/main.txt' line 2)"}},
        {"another format",
         "model m cube.glb 0 0 0\nmodel m cube.gltf 0 0 0",
         7,
         {L"failed to load: '/models/cube.gltf': the format is not supported ('/scripts/main.txt' line 2)"}},
    });
    EXPECT_TRUE(Find<NModel>(L"m")) << "the model there was stays";
}

// A model is loaded ahead at once into the shared buffers, so the model command that follows
// finds it there.
TEST_F(ModelCommandTest, PreLoadLoadsAModelAtOnce) {
    ExpectRuns({
        {"a model file", "preLoad /Models/Cube.glb", 0, {}},
        {"a file that is no model", "preLoad /Models/bad.glb", 12, {}},
    });
    // The script asks for `Cube.glb`, yet the shared buffer is found under the lower-case path.
    EXPECT_TRUE(CModelBuffer::Shared(L"/models/cube.glb"));
}

TEST_F(ModelCommandTest, SavesItsFileAndLightSetting) {
    Run("model m cube.glb 0 0 0\n");
    auto* model = Find<NModel>(L"m");
    ASSERT_TRUE(model);
    pugi::xml_document document;
    pugi::xml_node obj = document.append_child("obj");
    obj.append_attribute("name") = "m";
    model->SaveObjToData(obj);
    pugi::xml_node properties = obj.child("properties");
    EXPECT_STREQ(properties.attribute("filepath").value(), "/models/cube.glb");
    EXPECT_STREQ(properties.attribute("_light_apply").value(), "true");
    auto loaded = NModel::CreateFromData(obj);
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(loaded->GetState()._light_apply);
    // The very same buffer, not an equal copy: the loaded object shares the one already there.
    EXPECT_EQ(loaded->Buffer(), model->Buffer());
    // The model was saved with true, so the false read below comes from the missing attribute
    // alone.
    properties.remove_attribute("_light_apply");
    loaded = NModel::CreateFromData(obj);
    ASSERT_TRUE(loaded);
    EXPECT_FALSE(loaded->GetState()._light_apply) << "a save without the setting reads false";
}

TEST_F(ModelCommandTest, LightApplySetsModelsAndPassesOverOthers) {
    // The picture c neither stops the command nor changes its result of 0. `maybe` gives 15, and a
    // keeps the false set before.
    Run("model a cube.glb 0 0 0\nmodel b cube.glb 0 0 0\ncg c a.png 0 0 0\nlightApply a, b, c false\nprev\n"
        "lightApply a maybe\nprev\n");
    EXPECT_THAT(results, ElementsAre(0, 15));
    EXPECT_FALSE(Find<NModel>(L"a")->GetState()._light_apply);
    EXPECT_FALSE(Find<NModel>(L"b")->GetState()._light_apply);
}

}  // namespace
}  // namespace tdl::test
