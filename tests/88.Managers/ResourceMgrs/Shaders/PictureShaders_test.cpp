/*
 * Runs the image transition and alpha mask shaders on scene objects, checking both their life
 * cycle and the pixels they draw. Showing makes an object with a picture, a shader is created for
 * it by name or restored from saved XML, Update moves it along and returns true once it has ended,
 * and Drawn sends its values, binds its textures and reads one pixel. Refused creations are
 * recognised by a null result together with a log line or a failed check kept by the runner. The
 * last test covers MaskLink, which decides whether a masked object is drawn.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "00.Core/VNState/SysVars.h"
#include "81.Components/Mask/CMask.h"
#include "81.Components/Renderable/CRenderable.h"
#include "81.Components/Shader/AlphaMask/NShader_AlphaMask.h"
#include "81.Components/Shader/ImageTransition/NShader_ImageTransition.h"
#include "81.Components/Shader/MaskStage/MaskLink.h"
#include "81.Components/Shader/ObjectPictures.h"
#include "81.Components/SpriteAnimation/CSpriteAnimationCtrl.h"
#include "81.Components/Transform/CTransform.h"
#include "88.Managers/ResourceMgrs/ShaderMgr/Shaders/SpriteAnimation/NShader_SpriteAnimationImpl.h"
#include "88.Managers/ResourceMgrs/TextureMgr/Texture.h"
#include "ObjectShaderScene.h"
#include "ProgramDrawing.h"

namespace tdl {
namespace {

using test::NearRgba;
using test::Pixel;
using test::Rgba;
using testing::Contains;
using testing::HasSubstr;

// Logged when a shader that keeps the script parser waiting comes to its end.
constexpr const wchar_t* kRelease = L"[NShader::OnFinish] releasing unfinished parser state sync";

// Objects show their pictures through a sprite animation component, as image objects do.
class PictureShadersTest : public test::ObjectShaderScene {
protected:
    // Returns early when the base class has no GL context. The image files must exist before a
    // test calls Showing, which loads them by name.
    void SetUp() override {
        ObjectShaderScene::SetUp();
        if (!gl) return;
        project.Write("Data/Images/red.png", test::Png8(1, 1, 4, {255, 0, 0, 255}));
        project.Write("Data/Images/blue.png", test::Png8(1, 1, 4, {0, 0, 255, 255}));
        project.Write("Data/Images/green.png", test::Png8(1, 1, 4, {0, 255, 0, 255}));
        project.Write("Data/Images/white.png", test::Png8(1, 1, 4, {255, 255, 255, 255}));
        // Two white pixels of four bytes each. The width of 2 makes it unfit as the destination
        // for the 1 × 1 images.
        project.Write("Data/Images/wide.png", test::Png8(2, 1, 4, std::vector<std::uint8_t>(8, 255)));
    }

    // A target showing the image, with the components image objects carry.
    std::shared_ptr<test::ProbeObj> Showing(const tstring& name, const tstring& image, NType type = NType::empty) {
        auto obj = Added(name, type);
        NState_Abstract& state = obj->GetAbstractState(NStateGetMethod::PUSH);
        state.EmplaceComponent<CColour>();
        state.EmplaceComponent<CShaderCtrl>();
        state.EmplaceComponent<CRenderable>();
        state.EmplaceComponent<CTransform>();
        state.EmplaceComponent<CMask>();
        // The sprite component holds the picture that transitions start from. A failed load marks
        // the test as failed but still returns the object.
        EXPECT_TRUE(state.EmplaceComponent<CSpriteAnimationCtrl>()->loadTextureFromFile(image));
        return obj;
    }

    // The shader's program drawn over a 1 × 1 target after its update and its binding.
    Rgba Drawn(NShader& shader) {
        // Values go first and textures last, right before the draw. The shader must still have its
        // program, so this cannot be used on a transition that has ended.
        shader.UpdateShaderVars();
        shader.BindTextures();
        return Pixel(*test::DrawQuad(*gl, *shader.GetImpl(), 1, 1), 0, 0);
    }
};

// Follows one transition of 1000 ms. The steps add up as 1, then 1 + 16 = 17, then 17 + 483 = 500,
// which makes the fraction exactly 0.5, and the last 500 ms reach the end.
TEST_F(PictureShadersTest, TransitionsAdvanceInWholeMillisecondsAndEndOnTheDestination) {
    const auto target = Showing(L"hero", L"red.png");
    auto transition = NShader_ImageTransition::Create(target.get(), L"blue.png", L"", 1000, false);
    ASSERT_TRUE(transition);
    EXPECT_EQ(transition->GetName(), L"vn_imageTransition");
    EXPECT_FALSE(transition->Update(50.f));
    EXPECT_EQ(transition->PassedMs(), 1) << "the first step is at most 1 ms";
    EXPECT_FALSE(transition->Update(16.7f));
    // The step of 16.7 ms counts as 16; rounding the sum of 17.7 would have given 18.
    EXPECT_EQ(transition->PassedMs(), 17);
    EXPECT_FALSE(transition->Update(483.f));
    EXPECT_EQ(transition->TimePassedFraction(), 0.5f);
    // Red is one third and blue two thirds, not half each. That is the destination at weight 0.5
    // laid over the source at 0.5 × 0.5 = 0.25, divided by their sum of 0.75.
    EXPECT_THAT(Drawn(*transition), NearRgba(Rgba{85, 0, 170, 255}));
    EXPECT_TRUE(transition->Update(500.f));
    // Once ended, the object itself shows the destination, so the picture stays after the shader
    // has gone.
    const auto shown = ObjectPictures::Current(target->GetAbstractState());
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->texture->getFilepath().GetText(), L"/images/blue.png");
    EXPECT_FALSE(transition->HasImpl()) << "the program goes with the end";

    // A rule image selects the program with the _alpha name. With length 0 the first Update
    // already ends the transition, even though a first step is otherwise cut to 1 ms.
    auto instant = NShader_ImageTransition::Create(target.get(), L"red.png", L"rule.png", 0, false);
    ASSERT_TRUE(instant);
    EXPECT_EQ(instant->GetName(), L"vn_imageTransition_alpha");
    EXPECT_TRUE(instant->Update(16.f)) << "no length: the destination at once";
}

// Create returns null in three cases: a destination of another size, an image that cannot be
// loaded, and a target without a sprite component. The size mismatch is reported in the log, the
// absent component as a failed check.
TEST_F(PictureShadersTest, TransitionsThatCannotRunAreNotMade) {
    const auto target = Showing(L"hero", L"red.png");
    EXPECT_FALSE(NShader_ImageTransition::Create(target.get(), L"wide.png", L"", 100, false));
    EXPECT_THAT(Log(), Contains(L"source texture size: 1 x 1 != dest texture size: 2 x 1"));
    EXPECT_FALSE(NShader_ImageTransition::Create(target.get(), L"missing.png", L"", 100, false));
    const auto bare = Added(L"bare");
    EXPECT_FALSE(NShader_ImageTransition::Create(bare.get(), L"blue.png", L"", 100, false));
    EXPECT_THAT(runner->FailedChecks(), Contains(HasSubstr("state.HasComponent<CSpriteAnimationCtrl>()")));
}

TEST_F(PictureShadersTest, AnAnimationsFirstImageIsTheDestination) {
    const auto target = Showing(L"hero", L"red.png");
    SysVars::AnimResCache cache;
    // The two tokens before blue.png name no image, so the destination is blue.png, the first that
    // does. The cache has to be set before Create, which receives just the name "walk".
    cache[L"walk"].tokens = {L"100", L"x3", L"blue.png", L"red.png"};
    CoreHelper::SysVars().animResCache.setCurVal(cache);
    auto transition = NShader_ImageTransition::Create(target.get(), L"walk", L"", 1000, false);
    ASSERT_TRUE(transition);
    transition->Update(1.f);
    // Stops at 1 + 998 = 999 of 1000 ms. One more millisecond would end the transition and take
    // away the program that Drawn needs, while the picture is already blue to within one step.
    transition->Update(998.f);
    EXPECT_THAT(Drawn(*transition), NearRgba(Rgba{0, 0, 255, 255}));
}

// Both transitions have length 0 and so draw their destinations, blue for the first and white for
// the second.
TEST_F(PictureShadersTest, ChainedShadersDrawWithTheirOwnTextures) {
    const auto first = Showing(L"first", L"red.png");
    const auto second = Showing(L"second", L"green.png");
    auto a = NShader_ImageTransition::Create(first.get(), L"blue.png", L"", 0, false);
    auto b = NShader_ImageTransition::Create(second.get(), L"white.png", L"", 0, false);
    ASSERT_TRUE(a && b);
    // Both are updated before either draws, as in a frame.
    a->UpdateShaderVars();
    // If this call bound textures, the second shader's pictures would be the ones in place when
    // the first draws. Binding is therefore a separate step, made just before each draw.
    b->UpdateShaderVars();
    a->BindTextures();
    EXPECT_THAT(Pixel(*test::DrawQuad(*gl, *a->GetImpl(), 1, 1), 0, 0), NearRgba(Rgba{0, 0, 255, 255}));
}

TEST_F(PictureShadersTest, ASyncTransitionReleasesItsParserAtItsEnd) {
    const auto target = Showing(L"hero", L"red.png");
    runner->AddCommand(L"effect", [&](const ParseInfo&) {
        // Read while the command runs, because that is when the parser's state tells whether the
        // script waits for this command to finish.
        const bool sync = runner->MainParser().getParserState() == ParserState::TRY_WAIT_CMDFIN;
        Shaders(*target).SetShader(NShader_ImageTransition::Create(target.get(), L"blue.png", L"", 100, sync));
        return CommandResult::success;
    });
    Run(".effect");
    EXPECT_TRUE(ParserWaits());
    // Ten frames and then up to four more must be enough for the 100 ms transition to end, let the
    // parser go and bring the script to its end.
    runner->StepFrames(10);
    runner->RunUntilIdle(4);
    EXPECT_TRUE(ScriptEnded());
    EXPECT_THAT(Log(), Contains(kRelease));
}

// The XML holds one valid transition, saved half-way, and one with a name that no transition has.
// The bad one fails its Init check and is dropped without harming the other.
TEST_F(PictureShadersTest, SavedTransitionsResumeAndUnknownNamesAreRefused) {
    const auto target = Showing(L"hero", L"red.png");
    const auto loaded =
        Loaded(R"(<components><CShaderCtrl><NShader_ImageTransition _name="vn_imageTransition" m_target_name="hero" )"
               R"(dest_texture_name_in_images="blue.png" duration_ms="1000" passed_ms="500"/>)"
               R"(<NShader_ImageTransition _name="vn_swirl"/></CShaderCtrl></components>)");
    ASSERT_TRUE(loaded);
    ASSERT_EQ(loaded->GetShaders().size(), 1u);
    EXPECT_THAT(runner->FailedChecks(), Contains(HasSubstr("obj->Init()")));
    // The cast is unchecked; it relies on the assertion above that a single shader was loaded.
    auto& transition = static_cast<NShader_ImageTransition&>(*loaded->GetShaders().front());
    // A step of 0 ms leaves the saved 500 of 1000 ms as they are, so the pixel equals that of a
    // transition that ran to its middle without a save.
    EXPECT_FALSE(transition.Update(0.f));
    EXPECT_EQ(transition.TimePassedFraction(), 0.5f);
    EXPECT_THAT(Drawn(transition), NearRgba(Rgba{85, 0, 170, 255}));
}

// The last argument of Create picks the program: 0 multiplies by the mask's alpha, 1 by its
// complement. With an opaque white mask the first keeps alpha 255 and the second leaves 0. Both
// keep the red colour, which can be seen because the quad is drawn without blending.
TEST_F(PictureShadersTest, AlphaMasksFollowTheirMaskObject) {
    const auto target = Showing(L"hero", L"red.png");
    const auto mask = Showing(L"veil", L"white.png", NType::mask);
    auto multiply = NShader_AlphaMask::Create(target.get(), mask, 0);
    auto inverse = NShader_AlphaMask::Create(target.get(), mask, 1);
    ASSERT_TRUE(multiply && inverse);
    EXPECT_EQ(multiply->GetName(), L"vn_alphaMask");
    EXPECT_EQ(inverse->GetName(), L"vn_alphaMask_inverse");
    EXPECT_FALSE(multiply->Update(16.f));
    // Both at the origin, the mask's 1 × 1 image over the target's: all of it inside.
    EXPECT_THAT(Drawn(*multiply), NearRgba(Rgba{255, 0, 0, 255}));
    EXPECT_THAT(Drawn(*inverse), NearRgba(Rgba{255, 0, 0, 0}));

    CShaderCtrl& control = Shaders(*target);
    control.SetShader(multiply);
    Log();
    ASSERT_TRUE(mask->Destroy());
    // The shader notices in its next update that the mask object is dead, ends, and is taken out
    // of the control's list.
    control.Update();
    EXPECT_THAT(Log(), Contains(L"shader finished: 'vn_alphaMask'"));
    EXPECT_TRUE(control.GetShaders().empty());
}

TEST_F(PictureShadersTest, AlphaMasksNeedATargetWithPicturesAndAMask) {
    const auto target = Showing(L"hero", L"red.png");
    const auto bare = Added(L"bare");
    const auto mask = Showing(L"veil", L"white.png", NType::mask);
    // The three refusals are told apart by their reports: a null target fails a check, while a
    // target without pictures and a null mask each write a log line naming the object.
    EXPECT_FALSE(NShader_AlphaMask::Create(nullptr, mask, 0));
    EXPECT_FALSE(NShader_AlphaMask::Create(bare.get(), mask, 0));
    EXPECT_FALSE(NShader_AlphaMask::Create(target.get(), nullptr, 0));
    EXPECT_THAT(Log(), testing::IsSupersetOf({L"NShader_AlphaMask cannot apply to target: bare",
                                              L"NShader_AlphaMask needs a mask object: hero"}));
    EXPECT_THAT(runner->FailedChecks(), Contains(HasSubstr("target")));

    const auto loaded = Loaded(
        R"(<components><CShaderCtrl><NShader_AlphaMask _name="vn_alphaMask" m_target_name="hero" mask_name="gone"/>)"
        R"(<NShader_AlphaMask _name="vn_alphaMask" m_target_name="hero" mask_name=""/></CShaderCtrl></components>)");
    ASSERT_TRUE(loaded);
    ASSERT_EQ(loaded->GetShaders().size(), 2u);
    // A mask name that finds no object fails a check but does not end the shader, however often it
    // is updated. An empty name, as in the second shader, ends it at the first update.
    EXPECT_FALSE(loaded->GetShaders()[0]->Update(16.f));
    EXPECT_FALSE(loaded->GetShaders()[0]->Update(16.f));
    EXPECT_THAT(runner->FailedChecks(), Contains(HasSubstr("result.is_valid_search && result.foundEntity")));
    EXPECT_TRUE(loaded->GetShaders()[1]->Update(16.f)) << "no mask at all ends like a dead mask";
}

// LoadSprite returns whether the object should be drawn. The steps share one link and one mask, so
// their order matters: the name is resolved first, then the mask is shrunk, and finally destroyed.
TEST_F(PictureShadersTest, MaskLinksResolveDropAndHide) {
    NShader_SpriteAnimationImpl program;
    const auto drawn = Showing(L"hero", L"red.png");
    const auto mask = Showing(L"veil", L"white.png", NType::mask);
    CMask link;
    EXPECT_TRUE(MaskLink::LoadSprite(program, *drawn, link)) << "no mask: drawn unmasked";

    link.mask_name = L"nobody";
    EXPECT_FALSE(MaskLink::LoadSprite(program, *drawn, link));
    EXPECT_THAT(runner->FailedChecks(), Contains(HasSubstr("result.is_valid_search && result.foundEntity")));

    link.mask_name = L"veil";
    EXPECT_TRUE(MaskLink::LoadSprite(program, *drawn, link));
    EXPECT_EQ(link.mask_obj, mask);
    // A mask with no width covers nothing. Multiply shows just what lies inside the mask, so
    // nothing would be left; the inverse type shows what lies outside, which is everything.
    mask->GetAbstractState(NStateGetMethod::PUSH).GetComponent<CTransform>().SetScale({0.f, 100.f, 100.f});
    EXPECT_FALSE(MaskLink::LoadSprite(program, *drawn, link)) << "a multiply mask of no size hides";
    link.apply_type = CMask::kShowWhereTransparent;
    EXPECT_TRUE(MaskLink::LoadSprite(program, *drawn, link)) << "an inverse one hides nothing";

    ASSERT_TRUE(mask->Destroy());
    // A dead mask differs from a name that was never found: the object is drawn unmasked and the
    // link is cleared, so later calls take the path without a mask.
    EXPECT_TRUE(MaskLink::LoadSprite(program, *drawn, link));
    EXPECT_TRUE(link.mask_name.empty()) << "the link to a dead mask goes for good";
    EXPECT_FALSE(link.mask_obj);
}

}  // namespace
}  // namespace tdl
