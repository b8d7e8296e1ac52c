/*
 * Makes pictures by script, writes the scene's objects into an XML document and builds the scene
 * again from it, to compare what comes back with what was there. Run starts the engine and creates
 * the objects, SaveToData fills `saved`, and Reload creates objects from it. Some tests change the
 * document or the viewport between the two halves, and so call them separately instead of through
 * SaveAndLoad. Loading replaces the scene, so an object has to be looked up again by name
 * afterwards.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cstring>
#include <functional>
#include <tuple>

#include "00.Core/CoreHelper.h"
#include "80.Obj/Effects/FlowCG/NFlowCG.h"
#include "80.Obj/Effects/Mask/NMask.h"
#include "80.Obj/Effects/NineCG/NNineCG.h"
#include "80.Obj/Sprite/Basic/NSprite.h"
#include "80.Obj/Sprite/SoundSprite/NSoundSprite.h"
#include "81.Components/Mask/CMask.h"
#include "81.Components/SpriteAnimation/CSpriteAnimationCtrl.h"
#include "87.CmdHandlers/ImageCommandTest.h"
#include "88.Managers/ObjMgr/ObjMgr.h"
#include "89.Misc/HelperUtf8.h"

namespace tdl::test {
namespace {

using testing::Contains;

// Objects made by their commands, saved with the scene and loaded again.
class ImageSaveTest : public ImageCommandTest {
protected:
    void SetUp() override {
        ImageCommandTest::SetUp();
        // At 96 x 96, cuts at 32 and 64 split the picture into nine equal squares of 32 pixels.
        Image("nine.png", 96, 96, kRed);
        Image("flow.png", 512, 256, kBlue);
    }

    // The scene's saved element, then the scene loaded back from it.
    void SaveAndLoad() {
        // A failed ASSERT leaves this helper but not the test that called it, so the scene would
        // then stay as the script made it.
        ASSERT_TRUE(CObjMgr::GetInstance().SaveToData(saved));
        Reload();
    }
    void Reload() { CObjMgr::GetInstance().CreateFromData(saved); }
    // The saved "obj" element of the named object.
    pugi::xml_node SavedObj(const char* name) {
        // Gives the first match in document order, or a null node when there is none. pugixml
        // ignores changes to a null node, so a wrong name here spoils nothing and the object loads
        // as usual.
        return saved.find_node([name](const pugi::xml_node& node) {
            return std::strcmp(node.name(), "obj") == 0 && std::strcmp(node.attribute("name").value(), name) == 0;
        });
    }

    // Belongs to the fixture and not to the engine, so it outlives the runner that Run replaces.
    // Nodes from SavedObj point into it and end with its reset.
    pugi::xml_document saved;
};

TEST_F(ImageSaveTest, ABackgroundFollowsTheBackBufferItIsLoadedInto) {
    Run("bg b a.png\n");
    ASSERT_TRUE(CObjMgr::GetInstance().SaveToData(saved));
    // The back buffer shrinks from 64 x 48 after the save, so an override of 32 x 24 can only come
    // from the size at loading, not from the record.
    CoreHelper::CoreVars().viewportSize = {32, 24};
    Reload();
    ASSERT_TRUE(Find<NSprite>(L"b"));
    EXPECT_EQ(Part<CSpriteAnimationCtrl>(L"b")._data.texture_render_size_override, (CoreMath::Vector2<int>{32, 24}));
}

TEST_F(ImageSaveTest, ANineSliceImageComesBackWithItsCutsAndSize) {
    Run("ninecg n nine.png 0 0 0 32 64 32 64 200 120 1\n");
    const NineSliceUniforms before = NNineCG::UniformsFor(Find<NNineCG>(L"n")->GetState(), {96, 96});
    SaveAndLoad();
    NNineCG* nine = Find<NNineCG>(L"n");
    ASSERT_TRUE(nine);
    // The line asks for 200 x 120 and ends in stretch type 1. The corners take 64 pixels each way,
    // and the middle is raised to whole tiles of 32: 136 becomes 160 and 56 becomes 64, which
    // gives 224 x 128.
    EXPECT_EQ(nine->GetState().start_size, (CoreMath::Vector2<int>{224, 128}));
    EXPECT_EQ(nine->GetState().cut_y, (CoreMath::Vector2<int>{32, 64}));
    const NineSliceUniforms after = NNineCG::UniformsFor(nine->GetState(), {96, 96});
    EXPECT_EQ(after.x_cuts_u_in_extended, before.x_cuts_u_in_extended);
    EXPECT_EQ(after.original_times_in_extended_v, before.original_times_in_extended_v);
    EXPECT_EQ(after.stretch_type, 1);
}

TEST_F(ImageSaveTest, SavedRecordsANewObjectWouldRefuseLoadNothing) {
    struct Case {
        const char* name;
        std::string script;
        const char* object;
        std::function<void(pugi::xml_node)> spoil;
        std::wstring message;
    };
    // Each `spoil` breaks one rule in an otherwise good record: a first cut of 70 lies past the
    // second at 64, and a width of 10 is below the picture's 96 while the height of 120 still
    // fits.
    const Case cases[] = {
        {"nine-slice cuts in the wrong order", "ninecg n nine.png 0 0 0 32 64 32 64 200 120", "n",
         [](pugi::xml_node obj) { obj.child("properties").child("cut_x").attribute("x").set_value(70); },
         L"invalid input"},
        {"nine-slice cut of 0", "ninecg n nine.png 0 0 0 32 64 32 64 200 120", "n",
         [](pugi::xml_node obj) { obj.child("properties").child("cut_y").attribute("x").set_value(0); },
         L"invalid input"},
        {"nine-slice smaller than its picture", "ninecg n nine.png 0 0 0 32 64 32 64 200 120", "n",
         [](pugi::xml_node obj) { obj.child("properties").child("start_size").attribute("x").set_value(10); },
         L"start_size: (10, 120) cannot be less than texture_size: (96, 96)"},
        {"sound thresholds with another child", "sound_cg n a.png 0 0 0 s 100 50 b.png", "n",
         [](pugi::xml_node obj) { obj.child("properties").child("_image_thresholds").append_child("other"); },
         L"child.name() == \"info\""},
        {"a mask whose picture is gone", "mask n a.png 0 0 0", "n",
         [](pugi::xml_node obj) {
             obj.child("properties").attribute("mask_filepath_or_anim_name").set_value("gone.png");
         },
         L"could not load from: 'gone.png'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case calls its object n and SavedObj takes the first match, so the last case's
        // record must be gone.
        saved.reset();
        ScriptRunner& run = Run(c.script + "\n");
        ASSERT_TRUE(CObjMgr::GetInstance().SaveToData(saved));
        c.spoil(SavedObj(c.object));
        // Both reports are emptied here, so that what is read after Reload comes from loading
        // alone.
        run.Log();
        std::ignore = run.FailedChecks();
        Reload();
        // The script's own n stood in the scene until Reload, so this also shows that loading
        // removed it.
        EXPECT_FALSE(getObjWithName(L"n"));
        // What the loader said: its log lines and its failed checks.
        std::vector<std::wstring> said = run.Log();
        for (const std::string& check : run.FailedChecks()) said.push_back(NHelper::utf8ToWide(check));
        EXPECT_THAT(said, Contains(testing::HasSubstr(c.message)));
    }
}

TEST_F(ImageSaveTest, AFlowingImageScrollsOnFromItsSavedOffset) {
    Run("flow_cg f flow.png 0 0 0 60 vertical 100\n");
    // Read before the load, while the object that the script made still exists. The comparison
    // below is exact, so the offset must pass through the record's text unchanged.
    const float offset = Find<NFlowCG>(L"f")->GetState().offset_px.y;
    SaveAndLoad();
    NFlowCG* flow = Find<NFlowCG>(L"f");
    ASSERT_TRUE(flow);
    EXPECT_EQ(flow->GetState().direction, 1);
    EXPECT_EQ(flow->GetState().move_units_per_second, 60.f);
    EXPECT_EQ(flow->GetState().offset_px.y, offset);
    runner->StepFrames(1);
    EXPECT_GT(flow->GetState().offset_px.y, offset);
}

TEST_F(ImageSaveTest, ASoundDrivenImageKeepsItsThresholdsAndReadsAMissingTransitionAs0) {
    Run("sound_cg s a.png 0 0 0 later 100 40 b.png 120 a.png 30\n");
    ASSERT_TRUE(CObjMgr::GetInstance().SaveToData(saved));
    // Stands for a record without this attribute; loading must still succeed and take 0.
    SavedObj("s").child("properties").remove_attribute("_transition_type");
    Reload();
    NSoundSprite* sprite = Find<NSoundSprite>(L"s");
    ASSERT_TRUE(sprite);
    // The first picture becomes the threshold at 0, ahead of the pairs given in the line.
    EXPECT_EQ(sprite->GetThresholds(), (NSoundSprite::Thresholds{{0, L"a.png"}, {40, L"b.png"}, {120, L"a.png"}}));
    pugi::xml_document again;
    pugi::xml_node obj = again.append_child("obj");
    sprite->SaveObjToData(obj);
    const pugi::xml_node properties = obj.child("properties");
    // The default of -1 tells an attribute that is missing from one written as 0.
    EXPECT_EQ(properties.attribute("_transition_type").as_int(-1), 0);
    EXPECT_EQ(properties.attribute("_judge_relative_offset_ms").as_int(), 30);
    EXPECT_STREQ(properties.attribute("_sound_obj_name").value(), "later");
}

TEST_F(ImageSaveTest, AMaskedObjectFindsItsMaskByName) {
    Run("mask m a.png 0 0 0 b.png\nautoApplyMask true m\ncg o a.png 0 0 0\n");
    SaveAndLoad();
    NMask* mask = Find<NMask>(L"m");
    ASSERT_TRUE(mask);
    EXPECT_EQ(mask->OverlayName(), L"b.png");
    CMask& link = Part<CMask>(L"o");
    EXPECT_EQ(link.mask_name, L"m");
    // Straight after loading the link holds just the name; the mask object is found through it by
    // lookup.
    EXPECT_FALSE(link.mask_obj);
    EXPECT_EQ(getObjWithName(link.mask_name).get(), mask);
}

}  // namespace
}  // namespace tdl::test
