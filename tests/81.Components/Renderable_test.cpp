/*
 * Checks what decides whether and how an object is drawn: blend values, the filter in force while
 * a save screenshot is taken, the saved attributes, and the words that name a camera relationship.
 * IsRenderable depends on the engine state, the owner's name and a pattern setting.
 * ParseCameraRelationship looks words up among the options of the runner's command file and heeds
 * a flag of the parser at work, so its tests build a runner with a file of their own.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <string>
#include <vector>

#include "00.Core/VNState/SysVars.h"
#include "80.Obj/Empty/NEmpty.h"
#include "81.Components/Renderable/CRenderable.h"
#include "88.Managers/CommandMgr/ParseInfo.h"
#include "88.Managers/ParserMgr/Parser/Parser.h"
#include "support/SceneFixture.h"
#include "support/XmlAttributes.h"

namespace tdl::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

TEST(BlendModeTest, PresetsAndEquality) {
    struct Case {
        const char* name;
        BlendMode preset;
        BlendMode values;
    };
    // The six values are source factor, destination factor and equation for colour, then the same
    // three for alpha. The constructor with three arguments, used below, applies them to both
    // halves.
    const Case cases[] = {
        {"alpha", BlendAlpha, {770, 771, 32774, 1, 771, 32774}},
        {"add", BlendAdd, {770, 1, 32774, 1, 1, 32774}},
        {"multiply", BlendMultiply, {774, 0, 32774, 774, 0, 32774}},
        {"none", BlendNone, {1, 0, 32774, 1, 0, 32774}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.preset, c.values);
    }
    EXPECT_EQ(BlendAlpha, BlendMode());
    EXPECT_EQ(BlendMultiply, BlendMode(774, 0, 32774));
    BlendMode add = BlendAlpha;
    add.rgbDstFactor = 1;
    // After one change the colour half matches add while the alpha half still holds 771, so
    // equality has to look at both halves.
    EXPECT_NE(add, BlendAdd);
    add.alphaDstFactor = 1;
    EXPECT_EQ(add, BlendAdd) << "add differs from alpha in the two destination factors only";
}

class RenderableTest : public SceneTest {
protected:
    void TearDown() override {
        // Put back before the base class takes the scene down, so that a screenshot state set by a
        // test does not outlast it.
        CoreHelper::CoreVars().engineState = EngineState::normal;
        SceneTest::TearDown();
    }
    static CRenderable& RenderableOf(NObj& obj) { return obj.GetAbstractState().GetComponent<CRenderable>(); }
};

TEST_F(RenderableTest, DuringASaveScreenshotOnlyNamedFilteredObjectsAreDrawn) {
    // The pattern is matched against object names, and ^secret covers secret_note. It has no
    // effect until a screenshot is being saved, which is why the three objects are renderable at
    // first.
    CoreHelper::SysVars().noSaveScreenshotRange.setCurVal(L"^secret");
    const auto unnamed = NEmpty::Create(L"");
    const auto named = NEmpty::Create(L"bg");
    const auto secret = NEmpty::Create(L"secret_note");
    for (const auto& obj : {unnamed, named, secret}) EXPECT_TRUE(RenderableOf(*obj).IsRenderable());
    EXPECT_THAT(Log(), IsEmpty());

    CoreHelper::CoreVars().engineState = EngineState::save_screenshot;
    // An empty name is held back without matching the pattern. Both refusals are logged, and the
    // message for the unnamed object simply ends after the colon and space.
    EXPECT_FALSE(RenderableOf(*unnamed).IsRenderable());
    EXPECT_TRUE(RenderableOf(*named).IsRenderable());
    EXPECT_FALSE(RenderableOf(*secret).IsRenderable());
    EXPECT_THAT(Log(), ElementsAre(L"NOT SAVING IN SS: ", L"NOT SAVING IN SS: secret_note"));

    EXPECT_FALSE(CRenderable().IsRenderable()) << "no owner";
    EXPECT_THAT(runner->FailedChecks(), ElementsAre(HasSubstr("FAILED CHECK: owner")));
}

TEST_F(RenderableTest, SaveAndLoad) {
    pugi::xml_document doc;
    pugi::xml_node components = doc.append_child("components");
    CRenderable().SaveToData(components);
    const std::vector<std::string> attributes = test::AttributeTexts(components.child("CRenderable"));
    EXPECT_THAT(attributes,
                ElementsAre("_camera_relationship=0", "_same_z_resolution=0", "blendMode.rgbSrcFactor=770",
                            "blendMode.rgbDstFactor=771", "blendMode.rgbEquation=32774", "blendMode.alphaSrcFactor=1",
                            "blendMode.alphaDstFactor=771", "blendMode.alphaEquation=32774"));
    const auto loaded = CRenderable::CreateFromData(components.child("CRenderable"));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->blendMode, BlendAlpha);
    EXPECT_EQ(loaded->_camera_relationship, CameraRelationship::camera_mode);

    pugi::xml_document bare;
    ASSERT_TRUE(bare.load_string(R"(<CRenderable _camera_relationship="5" _same_z_resolution="1"/>)"));
    // Absent blend attributes become 0 and not the defaults of a new component, which equal
    // BlendAlpha. An element therefore has to hold all six values for a blend mode to survive
    // loading.
    const auto zeroBlend = CRenderable::CreateFromData(bare.first_child());
    ASSERT_TRUE(zeroBlend);
    EXPECT_EQ(zeroBlend->_camera_relationship, CameraRelationship::lock_xy);
    EXPECT_EQ(zeroBlend->_same_z_resolution, 1);
    EXPECT_EQ(zeroBlend->blendMode, BlendMode(0, 0, 0, 0, 0, 0)) << "missing blend values read 0";

    EXPECT_EQ(CRenderable::CreateFromData(components.append_child("CPlayable")), nullptr);
    EXPECT_THAT(runner->FailedChecks(),
                ElementsAre(HasSubstr("FAILED CHECK: tstring(component_node.name()) == L\"CRenderable\"")));
}

// The option names are the words that can be parsed. on_camera has a second name, kotei, and the
// command list is empty because the script test adds its own commands.
constexpr const char* kCameraCommandFile = R"(<?xml version="1.0" encoding="utf-8"?>
<ScriptStrings>
  <Keywords>
    <Types><Type name="all"/><Type name="camera"/><Type name="backlog"/></Types>
    <CmdOptions>
      <Option name="on_camera"><Text lang="jap" value="kotei"/></Option>
      <Option name="lock_y"/><Option name="lock_xy"/><Option name="2DView"/><Option name="3DView"/>
    </CmdOptions>
  </Keywords>
  <Commands/>
</ScriptStrings>)";

class CameraWordsTest : public RenderableTest {
protected:
    // Stands in for the base SetUp without calling it, since the command file has to be handed
    // over when the runner is built.
    void SetUp() override {
        ScriptRunner::Options options;
        options.commandFile = kCameraCommandFile;
        runner = std::make_unique<ScriptRunner>(project, options);
        Line(1);
    }
    using Parsed = std::pair<std::optional<CameraRelationship>, bool>;
    static Parsed Parse(const std::vector<tstring>& tokens, int index) {
        const CRenderable::CameraArgument parsed = CRenderable::ParseCameraRelationship(tokens, index);
        return {parsed.value, parsed.matched};
    }
};

TEST_F(CameraWordsTest, OptionWords) {
    struct Case {
        const char* name;
        std::vector<tstring> tokens;
        int index;
        Parsed expected;
    };
    // In the last case tokens has two entries, so index 2 is one past the end; the answer is the
    // same as for a word that is no option.
    const Case cases[] = {
        {"lock_xy", {L"cg", L"a", L"lock_xy"}, 2, {CameraRelationship::lock_xy, true}},
        {"2DView", {L"cg", L"a", L"2DView"}, 2, {CameraRelationship::view_2d, true}},
        {"another language's name", {L"cg", L"a", L"kotei"}, 2, {CameraRelationship::on_camera, true}},
        {"no option word", {L"cg", L"a", L"left"}, 2, {std::nullopt, false}},
        {"index at the end", {L"cg", L"a"}, 2, {std::nullopt, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Parse(c.tokens, c.index), c.expected);
    }
}

TEST_F(CameraWordsTest, TheParsingParsersAutomaticFlagForcesOnCamera) {
    project.Write("Data/Scripts/main.txt", "probe 3DView\nautoOn\nprobe 3DView\nprobe left\n");
    std::vector<Parsed> seen;
    runner->AddCommand(L"probe", [&](const ParseInfo& info) {
        // Token 0 is the command itself, so the option word is at index 1.
        seen.push_back(Parse(info.tokens, 1));
        return CommandResult::success;
    });
    runner->AddCommand(L"autoOn", [&](const ParseInfo&) {
        runner->MainParser().run_info.auto_on_camera.setCurVal(true);
        return CommandResult::success;
    });
    ASSERT_TRUE(runner->Start(L"main.txt"));
    runner->RunUntilIdle();
    // The flag replaces the value but not the match: 3DView still counts as recognised, while left
    // gives on_camera with false. A caller can thus tell whether the token was an option word.
    EXPECT_THAT(seen,
                ElementsAre(Parsed{CameraRelationship::view_3d, true}, Parsed{CameraRelationship::on_camera, true},
                            Parsed{CameraRelationship::on_camera, false}));
    // Nothing here clears the main parser's flag, yet it has no effect once the script has run, so
    // 3DView gets its own meaning again.
    EXPECT_EQ(Parse({L"3DView"}, 0), (Parsed{CameraRelationship::view_3d, true})) << "no parser parses now";
}

}  // namespace
}  // namespace tdl::test
