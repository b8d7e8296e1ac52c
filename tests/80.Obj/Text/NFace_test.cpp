/*
 * Tests a single glyph object: the fade it gets once its text was read, and its way through saving
 * and loading. A fade is first stored, then started, and each Update moves it on by the frame
 * time; in play mode it runs to its end, outside play mode Update drops it. Saving writes an XML
 * node from which CreateFromData builds a new face, or returns null when the node or its font is
 * missing.
 */
#include <pugixml.hpp>

#include <optional>

#include "TextLayoutTest.h"
#include "support/SceneStandIn.h"

namespace tdl::test {
namespace {

using testing::Contains;
using testing::HasSubstr;

class NFaceTest : public TextLayoutTest {
protected:
    void TearDown() override {
        frameTimes.reset();
        CoreHelper::CoreVars().gameplaymode = false;
        TextLayoutTest::TearDown();
    }

    // Play mode with update steps of `ms` each.
    void Play(double ms) {
        updateMs = ms;
        frameTimes.emplace(SceneStandIn::Answers{.updateMs = &updateMs});
        CoreHelper::CoreVars().gameplaymode = true;
    }

    // Saves the face as an obj child of a fresh document and builds a second face from that child.
    // The face returned does not depend on the document, which ends with this call.
    static std::shared_ptr<NFace> SavedAndLoaded(NFace& face) {
        pugi::xml_document doc;
        pugi::xml_node parent = doc.append_child("list");
        EXPECT_TRUE(face.SaveObjToDataDFS(parent));
        return NFace::CreateFromData(parent.child("obj"));
    }

    double updateMs = 0;
    std::optional<SceneStandIn> frameTimes;
};

TEST_F(NFaceTest, AStoredReadTransitionIsNeverReplaced) {
    NFace face;
    face.StartReadTransition();
    EXPECT_FALSE(face.IsReadTransitionStarted()) << "nothing to start";
    face.SetReadTransition({128, 1000, 0});
    // The first transition stays: its target of 128 must survive this call.
    face.SetReadTransition({0, 10, 0});
    ASSERT_TRUE(face.GetReadTransition());
    EXPECT_EQ(face.GetReadTransition()->dest_alpha, 128);
}

TEST_F(NFaceTest, AStartedTransitionFadesInPlayModeAndGoesOutsideIt) {
    Play(100);
    NFace face;
    face.SetReadTransition({128, 1000, 0});
    face.StartReadTransition();
    // Five steps of 100 ms are half of the 1000 ms, so the alpha is halfway from 255 to 128:
    // 191.5, or 0.751 of full.
    for (int i = 0; i < 5; ++i) face.Update();
    EXPECT_NEAR(face.GetReadTransition()->GetAlphaMultiplier(), (0.5 * (128 - 255) + 255) / 255, 1e-6);
    EXPECT_NEAR(face.GetReadTransition()->GetAlphaMultiplier(), 0.751, 1e-3);
    // The steps now add up to 2000 ms, but the passed time stops at the duration.
    for (int i = 0; i < 15; ++i) face.Update();
    EXPECT_EQ(face.GetReadTransition()->time_passed_ms, 1000.f);
    EXPECT_FLOAT_EQ(face.GetReadTransition()->GetAlphaMultiplier(), 128.f / 255.f);
    EXPECT_FLOAT_EQ((ReadTransition{64, 0, 0}.GetAlphaMultiplier()), 64.f / 255.f) << "no duration: at its end";

    CoreHelper::CoreVars().gameplaymode = false;
    face.Update();
    EXPECT_FALSE(face.GetReadTransition());
    EXPECT_FALSE(face.IsReadTransitionStarted());
}

TEST_F(NFaceTest, SaveAndLoadKeepTheCharacterItsStyleAndItsFade) {
    auto box = Box(0, 0);
    // The markup supplies the outline values, and the setters below add the rest; the values
    // differ from each other so that a mix-up between fields shows.
    ASSERT_TRUE(box->SetNewText(L"<textShadow 1 1.5 #00FF00 2 3>x</>", false, false));
    NFace& face = *Faces(*box).front();
    CFaceBuffer& buffer = face.GetFaceBuffer();
    buffer.setTextStyle(1);
    buffer.setAutoIndentOffset(7);
    buffer.setFillColor(GradientColour({255, 0, 0, 255}, 0.5f, {0, 0, 255, 128}));
    // The fade is saved 50 ms into its 400, so the loaded one must resume there, already started,
    // and not begin again.
    face.SetReadTransition({100, 400, 50});
    face.StartReadTransition();

    const auto loaded = SavedAndLoaded(face);
    ASSERT_TRUE(loaded);
    const CFaceBuffer& copy = loaded->GetFaceBuffer();
    EXPECT_EQ(copy.getChar(), u'x');
    EXPECT_EQ(copy.getFont(), buffer.getFont());
    EXPECT_EQ(copy.getCharacterSize(), 20u);
    EXPECT_EQ(copy.getTextStyle(), 1);
    EXPECT_EQ(copy.getBasePos(), buffer.getBasePos());
    EXPECT_EQ(copy.getAutoIndentOffset(), 7);
    EXPECT_EQ(copy.getFillColor(), buffer.getFillColor());
    EXPECT_EQ(copy.getOutlineThickness(), 1.5f);
    EXPECT_EQ(copy.getOutlineColor(), CoreMath::Colour(0, 255, 0, 255));
    ASSERT_TRUE(loaded->GetReadTransition());
    EXPECT_EQ(loaded->GetReadTransition()->dest_alpha, 100);
    EXPECT_EQ(loaded->GetReadTransition()->transition_ms, 400.f);
    EXPECT_EQ(loaded->GetReadTransition()->time_passed_ms, 50.f);
    EXPECT_TRUE(loaded->IsReadTransitionStarted());
    EXPECT_EQ(loaded->GetTransform().GetXY(), face.GetTransform().GetXY());

    NFace blank;
    // A face without a font is refused on loading, so even the blank one needs it.
    blank.GetFaceBuffer().setFont(buffer.getFont());
    const auto loadedBlank = SavedAndLoaded(blank);
    ASSERT_TRUE(loadedBlank);
    EXPECT_EQ(loadedBlank->GetFaceBuffer().getChar(), 0);
    EXPECT_FALSE(loadedBlank->GetReadTransition());
    EXPECT_FALSE(loadedBlank->IsReadTransitionStarted());
}

TEST_F(NFaceTest, AFaceWhoseFontIsMissingIsNotLoaded) {
    pugi::xml_document doc;
    // The node is otherwise filled in; only its font file does not exist in the project.
    ASSERT_TRUE(doc.load_string(R"(<obj name="" nType="8"><components/><obj_properties/>
        <properties char="x" font_filepath="/fonts/missing.ttf" fontSize="20"/><children/></obj>)"));
    EXPECT_FALSE(NFace::CreateFromData(doc.child("obj")));
    EXPECT_THAT(runner->FailedChecks(), Contains(HasSubstr("FAILED CHECK: pFont")));
    // A default-constructed node is null, as is the result of looking up a child that does not
    // exist.
    EXPECT_FALSE(NFace::CreateFromData(pugi::xml_node()));
    EXPECT_THAT(runner->FailedChecks(), Contains(HasSubstr("FAILED CHECK: obj_node")));
}

}  // namespace
}  // namespace tdl::test
