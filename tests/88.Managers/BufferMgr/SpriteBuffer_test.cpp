/*
 * Draws sprites and skyboxes through their buffers into a target of a few pixels and compares the
 * colours read back. Objects join the scene with a picture, then their components are altered to
 * reach tints, regions, masks, transitions, program chains, depth testing and the bounding box
 * display. One test compares the programs the engine picks, byte for byte, with a tinted form that
 * is drawn explicitly. The skybox tests build on the same fixture, with a cube texture in place of
 * the picture, and check that camera moves, unlike turns, leave the view unchanged.
 */
#include <GLES3/gl3.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <glm/gtc/matrix_transform.hpp>

#include "00.Core/CoreHelper.h"
#include "00.Core/CoreVars.h"
#include "00.Core/VNState/SysVars.h"
#include "80.Obj/Camera/NCamera.h"
#include "81.Components/Buffers/CCubeBuffer.h"
#include "81.Components/Buffers/CSpriteBuffer.h"
#include "81.Components/Colour/CColour.h"
#include "81.Components/Mask/CMask.h"
#include "81.Components/Renderable/CRenderable.h"
#include "81.Components/Shader/CShaderCtrl.h"
#include "81.Components/SpriteAnimation/CSpriteAnimationCtrl.h"
#include "81.Components/Transform/CTransform.h"
#include "88.Managers/BufferMgr/BufferMgr.h"
#include "88.Managers/BufferMgr/CCubeBufferImpl.h"
#include "88.Managers/BufferMgr/RenderResource.h"
#include "88.Managers/CameraMgr/CameraMgr.h"
#include "88.Managers/RenderMgr/GLState/GLState.h"
#include "88.Managers/ResourceMgrs/ShaderMgr/ShaderMgr.h"
#include "88.Managers/ResourceMgrs/ShaderMgr/Shaders/SpriteAnimation/NShader_SpriteAnimationImpl.h"
#include "88.Managers/ResourceMgrs/ShaderMgr/Shaders/SpriteImpl/BuiltInGlsl.h"
#include "88.Managers/ResourceMgrs/ShaderMgr/Shaders/SpriteImpl/NShader_SpriteImpl.h"
#include "88.Managers/ResourceMgrs/Shaders/ProgramDrawing.h"
#include "88.Managers/ResourceMgrs/TextureMgr/Texture.h"
#include "88.Managers/ResourceMgrs/TextureMgr/TextureCube.h"
#include "Platform/Gl/GlErrors.h"
#include "Platform/Gl/GlName.h"
#include "Platform/Gl/RenderState.h"
#include "support/ImageFiles.h"
#include "support/SceneFixture.h"

namespace tdl::test {
namespace {

using testing::Contains;
using testing::HasSubstr;

constexpr Rgba kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kWhite{255, 255, 255, 255},
    kClear{0, 0, 0, 0};

// Holds what a sprite's state needs apart from the mask, so a test can show that drawing is
// refused without it.
class sUnmasked : public NState_Abstract {
public:
    sUnmasked() {
        EmplaceComponent<CTransform>();
        EmplaceComponent<CSpriteAnimationCtrl>();
        EmplaceComponent<CRenderable>();
        EmplaceComponent<CShaderCtrl>();
    }
};
// The mask component has to be present even on a sprite to which no mask is applied.
class sSprite : public sUnmasked {
public:
    sSprite() { EmplaceComponent<CMask>(); }
};

// An image object as the sprite objects will be: its buffer draws it.
template <class State>
class ImageObj : public StateObj<State> {
public:
    explicit ImageObj(const tstring& name, NType type = NType::empty) : StateObj<State>(type, name) {}
    // The object passes itself because the buffer reads the components of its state.
    void Render() override { buffer.Render(*this); }
    CSpriteBuffer buffer;
};
using SpriteObj = ImageObj<sSprite>;
using UnmaskedObj = ImageObj<sUnmasked>;

// A quad program of the test's own: the picture's colour through `expression` of `c`.
class TestProgram : public NShader_SpriteImpl {
public:
    // Builds a whole fragment shader around the expression, so that the order of a chain can be
    // told from the resulting colour. As c is the vertex colour times the texel, the expression
    // "c" passes the picture through.
    explicit TestProgram(const std::string& expression)
        : NShader_SpriteImpl(
              BuildBuiltIn(BuiltInGlsl::kSpriteVertex,
                           BuiltInGlsl::Fragment({"uniform sampler2D tex;\nin vec4 v_texCoords;\n"
                                                  "in vec4 v_colour;\nout vec4 FragColor;\n"
                                                  "void main() {\n"
                                                  "    vec4 c = v_colour * texture(tex, v_texCoords.xy);\n"
                                                  "    FragColor = " +
                                                  expression + ";\n}\n"}))) {
        InitBaseUniforms();
        // The unit must match the one bindTexture binds to, or the program would sample another
        // texture.
        SetSampler("tex", 0);
    }
    void bindTexture(const platform::gl::Texture2D& texture) const override { texture.Bind(0); }
};

// A scene in play mode on the shared GL context whose camera maps the pixels of a
// `kSize` × `kSize` target with y downwards, and a 2 × 2 picture: red, green on top, blue,
// white below.
class SpriteBufferTest : public SceneTest {
protected:
    // The target has as many pixels as the basic pictures have texels, so one texel lands on one
    // pixel and colours can be compared exactly.
    static constexpr int kSize = 2;

    void SetUp() override {
        gl = GlContext::Shared();
        if (!gl) GTEST_SKIP() << GlContext::WhyUnavailable();
        Begin(true);
        // Texels are listed with the top row first, whereas pixels are read back with the bottom
        // row first; Pixels brings the two into the same order.
        project.Write("Data/Images/quad.png", Png8(2, 2, 4,
                                                   {255, 0, 0, 255, 0, 255, 0, 255,  //
                                                    0, 0, 255, 255, 255, 255, 255, 255}));
        project.Write(
            "Data/Images/green.png",
            Png8(2, 2, 4, std::vector<std::uint8_t>{0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255}));
        // Relationship 0 of a 2D camera shows the game's pixels as the window does.
        CCameraMgr::GetInstance().setBackbufferSize({kSize, kSize});
        CCameraMgr::GetInstance().UpdateMatrices();
        platform::gl::DrainGlErrors();
    }
    void TearDown() override {
        if (!gl) return;
        // The scene is taken down before the errors are read, so what its destruction does to the
        // GL is checked too. The names queued by then are deleted after that.
        runner.reset();
        EXPECT_TRUE(platform::gl::DrainGlErrors().empty());
        platform::gl::DeleteQueuedGlNames();
        SceneTest::TearDown();
    }

    // Returns an object that already belongs to the scene and shows the image. The name tells the
    // objects of one scene apart; the type serves the mask test, which passes the object made here
    // to ApplyMask.
    std::shared_ptr<SpriteObj> Showing(const tstring& image, const tstring& name = L"hero", NType type = NType::empty) {
        auto obj = std::make_shared<SpriteObj>(name, type);
        EXPECT_TRUE(Objects().AddToEntities(obj));
        EXPECT_TRUE(State(*obj).GetComponent<CSpriteAnimationCtrl>().loadTextureFromFile(image));
        return obj;
    }
    static NState_Abstract& State(NObj& obj) { return obj.GetAbstractState(NStateGetMethod::PUSH); }

    // The target cleared, the object drawn, the pixels read (rows bottom first).
    platform::Image Drawn(NObj& obj) {
        gl->UseWindowTarget(kSize, kSize);
        platform::gl::ClearBound(0, 0, 0, 0);
        // Render is called on the one object, so others in the same scene do not appear in the
        // pixels.
        obj.Render();
        return *gl->ReadPixels();
    }
    // "faint.png": red, white of alpha 2 (transparent enough to be discarded), blue at half
    // alpha, white of alpha 3 (drawn).
    void WriteFaintPicture() {
        project.Write("Data/Images/faint.png", Png8(2, 2, 4,
                                                    {255, 0, 0, 255, 255, 255, 255, 2,  //
                                                     0, 0, 255, 128, 255, 255, 255, 3}));
    }
    // Top row first, left to right.
    static std::vector<Rgba> Pixels(const platform::Image& image) {
        // Rows count from the bottom, so y = 1 is the upper of the two.
        return {Pixel(image, 0, 1), Pixel(image, 1, 1), Pixel(image, 0, 0), Pixel(image, 1, 0)};
    }

    GlContext* gl = nullptr;
};

TEST_F(SpriteBufferTest, APictureIsDrawnUprightAtItsPixelSizeWithoutAColour) {
    // The state has no CColour component here, and its absence must act like white at full alpha.
    const auto hero = Showing(L"quad.png");
    EXPECT_THAT(Pixels(Drawn(*hero)), testing::ElementsAre(kRed, kGreen, kBlue, kWhite));
}

TEST_F(SpriteBufferTest, EveryObjectSharesTheManagersQuad) {
    const auto first = Showing(L"quad.png", L"first");
    const auto second = Showing(L"green.png", L"second");
    Drawn(*first);
    Drawn(*second);
    ASSERT_TRUE(first->buffer.Impl());
    EXPECT_EQ(first->buffer.Impl(), second->buffer.Impl());
    // Pictures of 2 × 2 pixels are drawn with the 1 × 1 quad, so their size does not come from its
    // vertices and one quad can serve pictures of different sizes.
    EXPECT_EQ(first->buffer.Impl(), CBufferMgr::GetInstance().GetSpriteBufferImpl(1, 1));
}

TEST_F(SpriteBufferTest, AColourTintsAndAnAlphaOfZeroDrawsNothing) {
    const auto hero = Showing(L"quad.png");
    State(*hero).EmplaceComponent<CColour>();
    // The tint multiplies channel by channel with (0, 1, 1): red becomes black, green and blue
    // stay as they are and white becomes (0, 255, 255).
    State(*hero).GetComponent<CColour>().SetColour({0, 255, 255, 255});
    EXPECT_THAT(Pixels(Drawn(*hero)), testing::ElementsAre(Rgba{0, 0, 0, 255}, kGreen, kBlue, Rgba{0, 255, 255, 255}));
    State(*hero).GetComponent<CColour>().SetColour({255, 255, 255, 0});
    EXPECT_THAT(Pixels(Drawn(*hero)), testing::Each(kClear));
}

TEST_F(SpriteBufferTest, ARegionShowsItsPartAndASingleShaderTheWholeTexture) {
    project.Write("Data/Images/pair.png", Png8(2, 1, 4, {255, 0, 0, 255, 0, 255, 0, 255}));
    const auto hero = Showing(L"pair.png");
    CSpriteAnimationCtrl& animation = State(*hero).GetComponent<CSpriteAnimationCtrl>();
    // The region starts at 0.5 and is 0.5 wide: the green half of the red and green pair.
    animation.SetTexture(animation.GetCurrentTextureInfo()->texture, CoreMath::Rect<float>(0.5f, 0, 0.5f, 1));
    // Smoothing would mix red into the green at the region's edge.
    animation._data.texture_smooth = false;
    // The green half is drawn 2 × 1 pixels large, so it fills the upper row and leaves the lower
    // one clear.
    animation._data.texture_render_size_override = CoreMath::Vector2<int>(2, 1);
    EXPECT_THAT(Pixels(Drawn(*hero)), testing::ElementsAre(kGreen, kGreen, kClear, kClear));
    TestProgram plain("c");
    gl->UseWindowTarget(kSize, kSize);
    platform::gl::ClearBound(0, 0, 0, 0);
    // A single program passed by the caller gets the whole texture and not the region, so red and
    // green stand side by side again.
    hero->buffer.Render(*hero, {&plain});
    EXPECT_THAT(Pixels(*gl->ReadPixels()), testing::ElementsAre(kRed, kGreen, kClear, kClear));
}

TEST_F(SpriteBufferTest, ChainedProgramsRunFromTheLastToTheFirstAndKeepThePictureUpright) {
    const auto hero = Showing(L"quad.png");
    // The order of these expressions matters, which makes it visible. Green (0, 255, 0) becomes
    // black under redOnly and then white under invert; inverted first it is (255, 0, 255), of
    // which redOnly leaves red. White passed on to greenOnly ends up green.
    TestProgram keep("c"), redOnly("vec4(c.r, 0.0, 0.0, c.a)"), invert("vec4(1.0 - c.rgb, c.a)"),
        greenOnly("vec4(0.0, c.g, 0.0, c.a)");
    // The first program of the list is the one that reaches the window, fed by those after it.
    // Index 1 of the result is the upper right pixel, which is green in the picture.
    const auto draw = [&](std::vector<NShader_SpriteImpl*> programs) {
        gl->UseWindowTarget(kSize, kSize);
        platform::gl::ClearBound(0, 0, 0, 0);
        hero->buffer.Render(*hero, programs);
        return Pixels(*gl->ReadPixels());
    };
    // Programs that change no colour leave the orientation as the thing under test: a flip between
    // the two passes would swap the rows.
    EXPECT_THAT(draw({&keep, &keep}), testing::ElementsAre(kRed, kGreen, kBlue, kWhite));
    // Green through red-only then inverted: white; the other way round it would be red.
    EXPECT_THAT(draw({&invert, &redOnly})[1], kWhite);
    // Three: red-only first, then inverted, then green-only on screen.
    EXPECT_THAT(draw({&greenOnly, &invert, &redOnly})[1], kGreen);
}

TEST_F(SpriteBufferTest, OnCameraDrawsWithoutDepthTestAndThenFollowsTheSetting) {
    const auto hero = Showing(L"green.png");
    State(*hero).GetComponent<CRenderable>()._camera_relationship = CameraRelationship::on_camera;
    for (const bool setting : {false, true}) {
        SCOPED_TRACE(setting);
        CoreHelper::SysVars().use_depth_test.pushCurVal() = setting;
        // Starts from the opposite of the setting, so the state found afterwards must come from
        // the draw. With the setting true, the depth test is off before and on after.
        CGLState::SetDepthTest(!setting, true);
        EXPECT_THAT(Pixels(Drawn(*hero)), testing::Each(kGreen));
        // Asks the GL itself and not the engine's record of its state.
        EXPECT_EQ(glIsEnabled(GL_DEPTH_TEST) == GL_TRUE, setting);
    }
    // The context outlives this test, so the depth test is not left on for the next one.
    CGLState::SetDepthTest(false, true);
}

TEST_F(SpriteBufferTest, AnObjectWithoutAMaskComponentDrawsNothing) {
    const auto hero = std::make_shared<UnmaskedObj>(L"bare");
    ASSERT_TRUE(Objects().AddToEntities(hero));
    ASSERT_TRUE(State(*hero).GetComponent<CSpriteAnimationCtrl>().loadTextureFromFile(L"green.png"));
    EXPECT_THAT(Pixels(Drawn(*hero)), testing::Each(kClear));
    // The failed check is found by the text of its condition, so rewording that condition in the
    // engine needs the same change here.
    EXPECT_THAT(runner->FailedChecks(),
                Contains(HasSubstr("state.HasComponent<CSpriteAnimationCtrl>() && state.HasComponent<CMask>()")));
}

TEST_F(SpriteBufferTest, TheBoundingBoxDisplayOutlinesEvenATransparentSprite) {
    project.Write("Data/Images/dot.png", Png8(1, 1, 4, {255, 255, 255, 255}));
    const auto hero = Showing(L"dot.png");
    State(*hero).EmplaceComponent<CColour>();
    // Alpha 0 hides the picture itself, so a pixel that shows must come from the outline.
    State(*hero).GetComponent<CColour>().SetColour({255, 255, 255, 0});
    CoreVars& core = CoreHelper::CoreVars();
    // The first draw has the display flag still off and shows that editor mode by itself outlines
    // nothing.
    core.runMode = RunMode::editor;
    EXPECT_THAT(Pixels(Drawn(*hero)), testing::Each(kClear));
    core.displayBoundingBoxes = true;
    // Which pixels the outline touches is left open in so small a target; one green pixel is
    // enough.
    EXPECT_THAT(Pixels(Drawn(*hero)), Contains(kGreen));
    core.displayBoundingBoxes = false;
    core.runMode = RunMode::application;
}

TEST_F(SpriteBufferTest, ATransitionCrossFadesOrWipesAlongItsRuleImage) {
    project.Write(
        "Data/Images/blue.png",
        Png8(2, 2, 4, std::vector<std::uint8_t>{0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255}));
    // Two texels wide and one high, so both rows of the picture see the same left and right half
    // of the rule.
    project.Write("Data/Images/rule.png", Png8(2, 1, 4, {0, 0, 0, 255, 255, 255, 255, 255}));
    const auto hero = Showing(L"quad.png");
    CSpriteAnimationCtrl& animation = State(*hero).GetComponent<CSpriteAnimationCtrl>();
    animation._data.texture_smooth = false;
    ASSERT_TRUE(animation.StartImageTransition(L"blue.png", L"", 300, false));
    // The clock is set by hand: 150 of 300 ms is half-way, without waiting or updating the scene.
    animation._data.frame_passed_ms = 150;
    const auto crossFaded = Pixels(Drawn(*hero));
    // Half way the new picture lies over the old at half alpha, the old one at half alpha
    // below: a third of the old colour, two thirds of the new.
    EXPECT_THAT(crossFaded[0], NearRgba(Rgba{85, 0, 170, 255}));
    // The new picture weighs 0.5 and the old one 0.5 × (1 - 0.5) = 0.25, together 0.75. Divided by
    // that sum they are 2/3 and 1/3, so 255 becomes 170 for the new colour and 85 for the old.
    EXPECT_THAT(crossFaded[1], NearRgba(Rgba{0, 85, 170, 255}));

    const auto other = Showing(L"quad.png", L"other");
    CSpriteAnimationCtrl& wiped = State(*other).GetComponent<CSpriteAnimationCtrl>();
    wiped._data.texture_smooth = false;
    ASSERT_TRUE(wiped.StartImageTransition(L"blue.png", L"rule.png", 300, false));
    // The rule's texture is there once the transition has started, so this has to follow it.
    // Smoothing would turn its two texels into a ramp and blur the border between the halves.
    wiped.GetAlphaTransitionTexture()->setSmooth(false);
    wiped._data.frame_passed_ms = 150;
    // The rule's dark left half has passed: blue there, the first picture on the right.
    EXPECT_THAT(Pixels(Drawn(*other)), testing::ElementsAre(kBlue, kGreen, kBlue, kWhite));
}

TEST_F(SpriteBufferTest, MaskedAndPlainSpritesShowTheirPictureAndDiscardWhatTheFadeLeavesTransparent) {
    // Each pixel blended over the cleared target.
    WriteFaintPicture();
    // Sixteen zero bytes are four transparent texels, so under kShowWhereTransparent this mask
    // hides nothing.
    project.Write("Data/Images/veil.png", Png8(2, 2, 4, std::vector<std::uint8_t>(16, 0)));
    project.Write("Data/Images/half.png", Png8(2, 2, 4,
                                               {0, 0, 0, 255, 0, 0, 0, 0,  //
                                                0, 0, 0, 255, 0, 0, 0, 0}));
    // Over the cleared target a pixel keeps its colour times its alpha: 255 × 128/255 = 128 and
    // 255 × 3/255 = 3. An alpha of 2 is 0.0078, under the discard's threshold of 0.01, while 3 is
    // 0.0118 and passes.
    const Rgba red = kRed, blue{0, 0, 128, 128}, faint{3, 3, 3, 3};
    struct Case {
        const char* name;
        const wchar_t* maskImage;  // none: no mask
        std::int32_t applyType;
        std::vector<Rgba> expected;
    };
    const Case cases[] = {
        {"no mask", nullptr, CMask::kShowWhereOpaque, {red, kClear, blue, faint}},
        {"an inverse mask that takes nothing away",
         L"veil.png",
         CMask::kShowWhereTransparent,
         {red, kClear, blue, faint}},
        {"a mask opaque on the left", L"half.png", CMask::kShowWhereOpaque, {red, kClear, blue, kClear}},
    };
    // Numbers the objects' names, since the cases add theirs to the same scene.
    int made = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto hero = Showing(L"faint.png", L"hero" + std::to_wstring(made));
        if (c.maskImage) {
            const auto mask = Showing(c.maskImage, L"mask" + std::to_wstring(made), NType::mask);
            State(*hero).GetComponent<CMask>().ApplyMask(mask, c.applyType);
        }
        ++made;
        const auto pixels = Pixels(Drawn(*hero));
        for (std::size_t i = 0; i < c.expected.size(); ++i) EXPECT_THAT(pixels[i], NearRgba(c.expected[i])) << i;
    }
}

TEST_F(SpriteBufferTest, AnOpaquePictureGivenAFaintPixelDiscardsItAtTheNextDraw) {
    const auto hero = Showing(L"quad.png");
    // Drawing once while the picture is opaque is part of the test: whatever the engine concluded
    // from it must not outlast the change of a texel.
    ASSERT_THAT(Pixels(Drawn(*hero)), testing::ElementsAre(kRed, kGreen, kBlue, kWhite));
    const auto picture = State(*hero).GetComponent<CSpriteAnimationCtrl>().GetCurrentTextureInfo();
    ASSERT_TRUE(picture);
    // White of alpha 2 would blend to {2, 2, 2, 2} over the cleared target.
    ASSERT_TRUE(picture->texture->SetPixelColour({1, 0}, {255, 255, 255, 2}));
    // The position {1, 0} counts from the upper left, so the second of the four pixels is the one
    // that is gone.
    EXPECT_THAT(Pixels(Drawn(*hero)), testing::ElementsAre(kRed, kClear, kBlue, kWhite));
}

// A sprite in white is drawn by a program without the product with its colour: over a
// target of any colour, smoothly sampled, turned and scaled, each picture-only program must
// leave the same bytes as its tinted form, which a draw through that program alone shows.
TEST_F(SpriteBufferTest, AnUntintedProgramDrawsAWhiteSpriteAsTheTintedOneDoes) {
    using Stages = NShader_SpriteAnimationImpl::Stages;
    constexpr int kWidth = 5, kTargetWidth = 8, kTargetHeight = 4;
    // One row in a single colour: the texels differ just in alpha, the value the discard depends
    // on.
    const auto picture = [](std::initializer_list<std::uint8_t> alphas) {
        std::vector<std::uint8_t> texels;
        for (const std::uint8_t alpha : alphas) texels.insert(texels.end(), {200, 120, 40, alpha});
        return Png8(kWidth, 1, 4, texels);
    };
    // Alphas around the discard's threshold of 0.01 (2.55 of 255); none of them under it.
    project.Write("Data/Images/edge.png", picture({0, 1, 2, 3, 255}));
    // Even the lowest alpha here, 8 of 255 or 0.031, lies above the threshold, so no texel calls
    // for a discard.
    project.Write("Data/Images/solid.png", picture({8, 9, 100, 200, 255}));
    // Replaces the fixture's 2 × 2 size. The matrices are updated after it, or the camera would
    // still map the smaller target.
    CCameraMgr::GetInstance().setBackbufferSize({kTargetWidth, kTargetHeight});
    CCameraMgr::GetInstance().UpdateMatrices();
    // Four different non-zero channels, so a mistake in blending with what lies below shows in the
    // bytes; over a clear target part of it would vanish.
    const Rgba destination{30, 160, 90, 100};
    const auto drawn = [&](const std::function<void()>& draw) {
        gl->UseWindowTarget(kTargetWidth, kTargetHeight);
        platform::gl::ClearBound(destination[0] / 255.f, destination[1] / 255.f, destination[2] / 255.f,
                                 destination[3] / 255.f);
        draw();
        return *gl->ReadPixels();
    };
    // The program left bound after a draw reveals which one the engine chose.
    const auto programInUse = [] {
        GLint program = 0;
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        return static_cast<unsigned>(program);
    };
    // Pairs an untinted program with the tinted form it must match, along with the picture and the
    // fading that lead the engine to it.
    struct Case {
        const char* name;
        const wchar_t* image;
        bool fading;
        Stages tinted;
        Stages untinted;
    };
    const Case cases[] = {
        {"still", L"edge.png", false, Stages::stillPicture, Stages::stillPictureUntinted},
        {"fading", L"edge.png", true, Stages::pictureOnly, Stages::pictureOnlyUntinted},
        {"solid", L"solid.png", false, Stages::solidPicture, Stages::solidPictureUntinted},
    };
    // Just the first is white at full alpha. The second removes red and the third changes alpha
    // alone, so both need the product with the colour.
    const CoreMath::Colour colours[] = {{255, 255, 255, 255}, {0, 255, 255, 255}, {255, 255, 255, 128}};
    CShaderMgr& shaders = CShaderMgr::GetInstance();
    int made = 0;
    for (const Case& c : cases) {
        const auto hero = Showing(c.image, L"hero" + std::to_wstring(made++));
        NState_Abstract& state = State(*hero);
        CSpriteAnimationCtrl& animation = state.GetComponent<CSpriteAnimationCtrl>();
        animation._data.texture_smooth = true;
        // A frame half-way through its time fades the picture towards itself.
        animation._data.anim_vec.assign(c.fading ? 1 : 0, AnimFrame{});
        // 150 of 300 ms is the fraction 0.5 that the tinted program is given by hand below; the
        // two must agree for the fading case to compare like with like.
        animation._data.frame_duration_ms = 300;
        animation._data.frame_passed_ms = 150;
        CTransform& transform = state.GetComponent<CTransform>();
        // A fractional position, uneven scales and a slight turn put the sample points between
        // texels, so interpolated alphas are compared as well.
        transform.SetXY({0.4f, 1.3f});
        transform.SetScale({130.f, 170.f, 100.f});
        transform.SetRotation({0.f, 0.f, 7.f});
        state.EmplaceComponent<CColour>();
        // The tinted reference belongs to the test, while the untinted program is fetched from the
        // shader manager, so that its GL name can be compared with the one the engine used.
        NShader_SpriteAnimationImpl tinted(c.tinted);
        tinted.SetTimePassedFraction(c.fading ? 0.5f : 0.f);
        const NShader_SpriteAnimationImpl* untinted = shaders.SpriteAnimationProgram(c.untinted);
        ASSERT_TRUE(untinted);
        for (const CoreMath::Colour& colour : colours) {
            SCOPED_TRACE(testing::Message()
                         << c.name << ", colour " << colour.r << " " << colour.g << " " << colour.b << " " << colour.a);
            state.GetComponent<CColour>().SetColour(colour);
            unsigned used = 0;
            // The program is noted inside the callback, before the reference drawing binds another
            // one.
            const auto engine = drawn([&] {
                hero->Render();
                used = programInUse();
            });
            const auto expected = drawn([&] { hero->buffer.Render(*hero, {&tinted}); });
            ASSERT_EQ(test::BytesOf(engine), test::BytesOf(expected));
            // The untinted program must be in use for full white and for neither of the other two
            // colours.
            EXPECT_EQ(used == untinted->GlProgram().Id(),
                      colour.r == 255 && colour.g == 255 && colour.b == 255 && colour.a == 255);
            // Compared with a target that was merely cleared, since two drawings without a sprite
            // would be equal too.
            EXPECT_NE(test::BytesOf(expected), test::BytesOf(drawn([] {}))) << "the sprite shows";
        }
    }
}

// A skybox seen from inside by the scene camera: each pixel shows one face of the cube.
class SkyboxTest : public SpriteBufferTest {
protected:
    void SetUp() override {
        SpriteBufferTest::SetUp();
        // A skip in the base's SetUp returns from that function alone, so this one has to stop by
        // itself.
        if (!gl) return;
        // The faces are white so that the colour read back is the object's own.
        const char* const faces[] = {"ny", "py", "pz", "nz", "nx", "px"};
        for (const char* face : faces) {
            project.Write(std::string("Data/Images/") + face + ".png", Png8(1, 1, 4, {255, 255, 255, 255}));
        }
        ASSERT_TRUE(cube.loadFromFilepaths(L"/Images/ny.png", L"/Images/py.png", L"/Images/pz.png", L"/Images/nz.png",
                                           L"/Images/nx.png", L"/Images/px.png"));
        // The object is not added to the scene; the tests hand it straight to the buffer.
        skybox = std::make_shared<StateObj<sSky>>(NType::empty, L"sky");
    }
    // No picture component is needed, as the cube texture is passed to Render separately.
    class sSky : public NState_Abstract {
    public:
        sSky() {
            EmplaceComponent<CTransform>();
            EmplaceComponent<CColour>();
        }
    };
    std::vector<Rgba> Sky(const CoreMath::Colour& colour) {
        State(*skybox).GetComponent<CColour>().SetColour(colour);
        gl->UseWindowTarget(kSize, kSize);
        platform::gl::ClearBound(0, 0, 0, 0);
        buffer.Render(*skybox, cube);
        return Pixels(*gl->ReadPixels());
    }

    TextureCube cube;
    CCubeBuffer buffer;
    std::shared_ptr<StateObj<sSky>> skybox;
};

TEST_F(SkyboxTest, TheCubeIsTintedByTheObjectsColourAndBlended) {
    EXPECT_THAT(Sky({255, 0, 0, 255}), testing::Each(kRed));
    // Red times its alpha over the clear target: 255 × 128/255 = 128, which shows that the sky is
    // blended and not just written.
    EXPECT_THAT(Sky({255, 0, 0, 128}), testing::Each(NearRgba(Rgba{128, 0, 0, 128})));
    EXPECT_THAT(Sky({255, 0, 0, 0}), testing::Each(kClear));
}

TEST_F(SkyboxTest, CameraMovesAreIgnoredAndTurnsAreNot) {
    // Faces of their own colours, so that which face a pixel shows can be read back.
    const char* const faces[] = {"ny", "py", "pz", "nz", "nx", "px"};
    // Entry i belongs to faces[i], and no two entries are equal.
    const std::uint8_t colours[][3] = {{255, 0, 0},   {0, 255, 0},   {0, 0, 255},
                                       {255, 255, 0}, {0, 255, 255}, {255, 0, 255}};
    for (int i = 0; i < 6; ++i) {
        project.Write(std::string("Data/Images/c") + faces[i] + ".png",
                      Png8(1, 1, 4, {colours[i][0], colours[i][1], colours[i][2], 255}));
    }
    TextureCube coloured;
    ASSERT_TRUE(coloured.loadFromFilepaths(L"/Images/cny.png", L"/Images/cpy.png", L"/Images/cpz.png",
                                           L"/Images/cnz.png", L"/Images/cnx.png", L"/Images/cpx.png"));
    CTransform& camera = CoreHelper::Entities().pCamera->GetState(NStateGetMethod::PUSH).GetComponent<CTransform>();
    const auto seen = [&] {
        // A change to the camera's transform has to go through the matrices to affect the picture,
        // so they are updated before each draw.
        CCameraMgr::GetInstance().UpdateMatrices();
        gl->UseWindowTarget(kSize, kSize);
        platform::gl::ClearBound(0, 0, 0, 0);
        buffer.Render(*skybox, coloured);
        return Pixels(*gl->ReadPixels());
    };
    const std::vector<Rgba> ahead = seen();
    // Without this check two empty pictures would pass as a sky that the move left alone.
    for (const Rgba& pixel : ahead) EXPECT_EQ(pixel[3], 255) << "the sky covers the window";
    camera.SetXYR({300.f, -200.f, 50.f});
    EXPECT_EQ(seen(), ahead) << "a camera move shifts the sky";
    // The earlier move stays in effect, but as it changes nothing, the turn is the one cause of a
    // difference. A quarter turn brings other faces into view.
    camera.SetRotation({0.f, 90.f, 0.f});
    EXPECT_NE(seen(), ahead) << "a camera turn leaves the sky as it was";
}

TEST_F(SkyboxTest, EachSkyboxBuildsItsOwnCube) {
    // Transparent: the cubes are built, nothing is drawn.
    Sky({255, 255, 255, 0});
    CCubeBuffer second;
    second.Render(*skybox, cube);
    ASSERT_TRUE(buffer.Impl() && second.Impl());
    // Unlike sprites, which share the manager's quad, two cube buffers hold different objects even
    // for the same skybox and texture.
    EXPECT_NE(buffer.Impl(), second.Impl());
    // The pointer starts non-null, so finding it null afterwards proves that Clone emptied it: a
    // cube buffer yields no copy.
    std::unique_ptr<CComponent> copy = std::make_unique<CCubeBuffer>();
    buffer.Clone(copy);
    EXPECT_FALSE(copy);
}

TEST_F(SkyboxTest, SourcesPassTheReferenceCompiler) {
    // The compiler is a separate program, so its absence skips the test; an empty complaint means
    // that it accepted the source.
    if (!HasReferenceCompiler()) GTEST_SKIP() << "glslangValidator is not installed";
    EXPECT_EQ(ReferenceCompilerComplaint(CCubeBufferImpl::VertexSource(), "vert"), "");
    EXPECT_EQ(ReferenceCompilerComplaint(CCubeBufferImpl::FragmentSource(), "frag"), "");
}

}  // namespace
}  // namespace tdl::test
