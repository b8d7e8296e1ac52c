/*
 * Runs the engine's 2D programs one at a time on tiny textures and compares the pixels with values
 * worked out by hand. A test binds its textures, sets the program's values and calls Draw, which
 * fills the target with one quad and reads it back with blending off, so discarded pixels show the
 * cleared 0, 0, 0, 0. Textures are sampled at texel centres, so a target as wide as its image maps
 * pixel to texel. Texture units belong to the context and not to a program, hence the binding
 * before each draw that needs another picture. The mask tests add matrices that place a mask over
 * one quarter of the target.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "88.Managers/ResourceMgrs/ShaderMgr/Shaders/AlphaMask/NShader_AlphaMaskImpl.h"
#include "88.Managers/ResourceMgrs/ShaderMgr/Shaders/FadeAlphaTex/NShader_FadeAlphaTexImpl.h"
#include "88.Managers/ResourceMgrs/ShaderMgr/Shaders/FlowCG/NShader_FlowCGImpl.h"
#include "88.Managers/ResourceMgrs/ShaderMgr/Shaders/Glyph/NShader_GlyphImpl.h"
#include "88.Managers/ResourceMgrs/ShaderMgr/Shaders/ImageTransition/NShader_ImageTransitionImpl.h"
#include "88.Managers/ResourceMgrs/ShaderMgr/Shaders/NineCG/NShader_NineCGImpl.h"
#include "88.Managers/ResourceMgrs/ShaderMgr/Shaders/SpriteAnimation/NShader_SpriteAnimationImpl.h"
#include "ProgramDrawing.h"

namespace tdl {
namespace {

using test::NearRgba;
using test::Pixel;
using test::Plain;
using test::Rgba;
using test::TextureOf;

constexpr Rgba kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kWhite{255, 255, 255, 255};
// With blending off, the colour under alpha 0 can still be told apart: discarded pixels are black,
// while masked programs give white outside the area they keep.
constexpr Rgba kClear{0, 0, 0, 0}, kTransparentWhite{255, 255, 255, 0};

// Rounds to the nearest byte for values from 0 to 1: 0.3 gives 77, 0.5 gives 128.
std::uint8_t Byte(float value) { return static_cast<std::uint8_t>(value * 255.f + 0.5f); }
// Rule images carry their value in red alone. Green and blue stay 0, so a program that read
// another channel would fail these tests.
Rgba Grey(float red) { return {Byte(red), 0, 0, 255}; }

using ProgramPixelsTest = test::ProgramDrawingTest;

TEST_F(ProgramPixelsTest, GlyphsShadeFromTheBaseColourToColour1AboveTheStop) {
    NShader_GlyphImpl glyph;
    const auto coverage = Plain(kWhite);
    glyph.bindTexture(coverage);
    // Until a stop is set, this second colour must not show: the first draw below is the base
    // colour from top to bottom.
    glyph.SetColour1({0, 0, 1, 1});
    auto plain = Draw(glyph, 1, 4, {1, 0, 0, 1});
    for (int y = 0; y < 4; ++y) EXPECT_THAT(Pixel(*plain, 0, y), NearRgba(kRed)) << y;

    glyph.SetColour0Stop(0.f);
    auto shaded = Draw(glyph, 1, 4, {1, 0, 0, 1});
    for (int y = 0; y < 4; ++y) {
        // The height of the row's centre in the quad. Row 0 lies at 0.125, which gives red 223 and
        // blue 32; row 3 lies at 0.875 and gives the reverse.
        const float v = (static_cast<float>(y) + 0.5f) / 4.f;
        EXPECT_THAT(Pixel(*shaded, 0, y), NearRgba(Rgba{Byte(1 - v), 0, Byte(v), 255})) << y;
    }

    // Alpha is 255 here and yet nothing may be drawn, so coverage is not taken from alpha.
    const auto empty = Plain({0, 0, 0, 255});
    glyph.bindTexture(empty);
    EXPECT_THAT(Pixel(*Draw(glyph, 1, 1), 0, 0), NearRgba(kClear)) << "no coverage is discarded";
}

// Without a rule image the two frames cross-fade; with one, each texel switches at once when the
// time passes its rule value.
TEST_F(ProgramPixelsTest, SpriteFramesCrossFadeAndSwitchThroughTheRuleImage) {
    NShader_SpriteAnimationImpl sprite;
    const auto red = Plain(kRed), green = Plain(kGreen), rule = Plain(Grey(0.3f));
    sprite.bindTexture(red);
    sprite.bindNextTexture(green);
    struct Case {
        const char* name;
        float t;
        Rgba expected;
    };
    // At 0.5 the next frame weighs 0.5 and the first 0.5 × 0.5 = 0.25. Divided by their sum, that
    // makes red one third (85) and green two thirds (170).
    for (const Case& c : {Case{"start shows the first frame", 0.f, kRed}, Case{"end shows the next", 1.f, kGreen},
                          Case{"half-way keeps the equal alpha", 0.5f, Rgba{85, 170, 0, 255}}}) {
        sprite.SetTimePassedFraction(c.t);
        EXPECT_THAT(Pixel(*Draw(sprite, 1, 1), 0, 0), NearRgba(c.expected)) << c.name;
    }

    const auto halfRed = Plain({255, 0, 0, 128}), halfGreen = Plain({0, 255, 0, 128});
    sprite.bindTexture(halfRed);
    sprite.bindNextTexture(halfGreen);
    sprite.SetTimePassedFraction(0.5f);
    // Simply laying one half-faded frame over the other would give an alpha of about 1 - 0.75 ×
    // 0.75 = 0.44, or 112, and the sprite would look thinner in the middle of the fade.
    EXPECT_EQ(Pixel(*Draw(sprite, 1, 1), 0, 0)[3], 128) << "frames of equal alpha do not dip mid-way";

    sprite.bindTexture(red);
    sprite.bindNextTexture(green);
    sprite.bindAlphaTransitionTexture(&rule);
    // The rule value is stored as 77, and 77 / 255 is about 0.302. Thus 0.29 still shows the first
    // frame and 0.31 shows the next.
    sprite.SetTimePassedFraction(0.29f);
    EXPECT_THAT(Pixel(*Draw(sprite, 1, 1), 0, 0), NearRgba(kRed));
    sprite.SetTimePassedFraction(0.31f);
    EXPECT_THAT(Pixel(*Draw(sprite, 1, 1), 0, 0), NearRgba(kGreen));
}

// A sprite showing one picture fades it towards itself: the lighter programs must keep and
// discard the same texels as the full one at every point of the fade, the still one only at
// its ends, where the renderer chooses it.
TEST_F(ProgramPixelsTest, PictureOnlyProgramsDiscardAsTheFullOneDoes) {
    using Stages = NShader_SpriteAnimationImpl::Stages;
    // Alpha 2 is transparent enough to be discarded, alpha 3 is drawn.
    const auto picture = TextureOf(2, 1, {Rgba{255, 255, 255, 2}, Rgba{255, 255, 255, 3}});
    // Has the same picture as both frames, which makes its result the reference for the lighter
    // programs. Those are given the picture once and no next frame.
    NShader_SpriteAnimationImpl full;
    full.bindTexture(picture);
    full.bindNextTexture(picture);
    struct Case {
        const char* name;
        Stages stages;
        float t;
    };
    for (const Case& c : {Case{"picture only at the start", Stages::pictureOnly, 0.f},
                          Case{"picture only mid-fade", Stages::pictureOnly, 0.5f},
                          Case{"picture only at the end", Stages::pictureOnly, 1.f},
                          Case{"still picture at the start", Stages::stillPicture, 0.f},
                          Case{"still picture at the end", Stages::stillPicture, 1.f}}) {
        SCOPED_TRACE(c.name);
        NShader_SpriteAnimationImpl lighter(c.stages);
        lighter.bindTexture(picture);
        lighter.SetTimePassedFraction(c.t);
        full.SetTimePassedFraction(c.t);
        const auto expected = Draw(full, 2, 1);
        const auto drawn = Draw(lighter, 2, 1);
        // A discarded texel leaves the cleared black, while one that was drawn would be white with
        // alpha 2.
        EXPECT_THAT(Pixel(*expected, 0, 0), NearRgba(kClear)) << "the full program discards alpha 2";
        EXPECT_EQ(Pixel(*expected, 1, 0)[3], 3) << "the full program keeps alpha 3";
        // Compared exactly, because NearRgba allows a difference of one and would take alpha 2 for
        // alpha 3.
        for (int x = 0; x < 2; ++x) EXPECT_EQ(Pixel(*drawn, x, 0), Pixel(*expected, x, 0)) << x;
    }
}

// A program keeps the values sent to it while other programs draw: a setter that leaves out
// a value its program holds already must draw with that value after another program drew.
TEST_F(ProgramPixelsTest, ProgramsKeepTheirUniformsWhileOthersDraw) {
    using Stages = NShader_SpriteAnimationImpl::Stages;
    const auto white = Plain(kWhite);
    NShader_SpriteAnimationImpl first(Stages::pictureOnly);
    NShader_SpriteAnimationImpl second(Stages::pictureOnly);
    // Texture and time are set once, before either program draws, and have to hold for all four
    // draws below.
    for (const NShader_SpriteAnimationImpl* program : {&first, &second}) {
        program->bindTexture(white);
        program->SetTimePassedFraction(0.f);
    }
    const glm::vec4 red{1, 0, 0, 1};
    const glm::vec4 blue{0, 0, 1, 1};
    // The second round is the one that counts. Each program is given the colour it already holds,
    // so a setter may send nothing, and the other program has drawn in between.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(Pixel(*Draw(first, 1, 1, red), 0, 0), kRed);
        EXPECT_EQ(Pixel(*Draw(second, 1, 1, blue), 0, 0), kBlue);
    }
}

// Covers the cross-fade at both ends and where nothing covers the pixel, then the wipe, in which a
// texel changes once the time reaches its rule value.
TEST_F(ProgramPixelsTest, TransitionsCrossFadeOrWipeAndNeverDivideByNothing) {
    NShader_ImageTransitionImpl crossFade(L"vn_imageTransition", NShader_ImageTransitionImpl::CrossFadeSource());
    const auto red = Plain(kRed), blue = Plain(kBlue), nothing = Plain(kClear);
    crossFade.bindTexture(red);
    crossFade.bindDestinationTexture(blue);
    crossFade.SetTimePassedFraction(0.f);
    EXPECT_THAT(Pixel(*Draw(crossFade, 1, 1), 0, 0), NearRgba(kRed));
    crossFade.SetTimePassedFraction(1.f);
    EXPECT_THAT(Pixel(*Draw(crossFade, 1, 1), 0, 0), NearRgba(kBlue));

    const auto faint = Plain({0, 0, 255, 13});
    crossFade.bindTexture(nothing);
    crossFade.bindDestinationTexture(faint);
    // The source has alpha 0 and at time 0 the destination has no weight, so the weights add up to
    // 0. Dividing by that sum would give no usable colour.
    crossFade.SetTimePassedFraction(0.f);
    EXPECT_THAT(Pixel(*Draw(crossFade, 1, 1), 0, 0), NearRgba(kClear)) << "nothing covers: transparent black";

    NShader_ImageTransitionImpl wipe(L"vn_imageTransition_alpha", NShader_ImageTransitionImpl::RuleSource());
    const auto rule = TextureOf(2, 1, {Grey(0.f), Grey(1.f)});
    wipe.bindTexture(red);
    wipe.bindDestinationTexture(blue);
    wipe.bindRuleTexture(rule);
    // The comparison includes equality: rule 0 has switched at time 0 and rule 1 switches at
    // exactly 1. If it did not, the last texel would never reach the destination.
    wipe.SetTimePassedFraction(0.f);
    auto start = Draw(wipe, 2, 1);
    EXPECT_THAT(Pixel(*start, 0, 0), NearRgba(kBlue)) << "rule 0 switches at t = 0";
    EXPECT_THAT(Pixel(*start, 1, 0), NearRgba(kRed));
    wipe.SetTimePassedFraction(0.99f);
    EXPECT_THAT(Pixel(*Draw(wipe, 2, 1), 1, 0), NearRgba(kRed)) << "rule 1 waits for t = 1";
    wipe.SetTimePassedFraction(1.f);
    EXPECT_THAT(Pixel(*Draw(wipe, 2, 1), 1, 0), NearRgba(kBlue));
}

// Draws three rule values at once, one on each side of the band and one inside it. Fade-in and
// fade-out share the expectations with the sides exchanged.
TEST_F(ProgramPixelsTest, FadesShowEachSideOfTheBand) {
    // Rule values below, inside and above the band of vague 0.1 at p 0.5 (0.45 .. 0.55).
    const auto rule = TextureOf(3, 1, {Grey(0.3f), Grey(0.5f), Grey(0.7f)});
    const auto image = Plain(kWhite);
    struct Case {
        const char* name;
        const wchar_t* shader;
        const std::string& source;
        std::uint8_t below, above;
    };
    // The rule value 128 / 255 lies a little above the band's middle.
    const float t = (128.f / 255.f - 0.45f) / 0.1f;
    // The curve of GLSL's smoothstep. With t about 0.52 it gives about 0.53, so the middle texel
    // has alpha 135 fading in and 120 fading out.
    const float smooth = t * t * (3.f - 2.f * t);
    for (const Case& c :
         {Case{"fade-in shows low rule values first", L"vn_fadein_alpha", NShader_FadeAlphaTexImpl::FadeInSource(), 255,
               0},
          Case{"fade-out hides them first", L"vn_fadeout_alpha", NShader_FadeAlphaTexImpl::FadeOutSource(), 0, 255}}) {
        SCOPED_TRACE(c.name);
        NShader_FadeAlphaTexImpl fade(c.shader, c.source);
        fade.bindTexture(image);
        // The rule goes straight to its own texture unit, next to the image that bindTexture has
        // just placed.
        rule.Bind(NShader_FadeAlphaTexImpl::kRuleUnit);
        fade.SetBand(0.45f, 0.55f);
        auto pixels = Draw(fade, 3, 1);
        EXPECT_EQ(Pixel(*pixels, 0, 0)[3], c.below);
        // The case that shows high rule values at the end of the fade-in's opposite uses the other
        // direction: above 255 means alpha grows with the rule value, above 0 means it falls.
        const float shown = c.above == 255 ? smooth : 1.f - smooth;
        EXPECT_NEAR(Pixel(*pixels, 1, 0)[3], shown * 255.f, 1.5f);
        EXPECT_EQ(Pixel(*pixels, 2, 0)[3], c.above);
        // GLSL leaves smoothstep undefined when both edges are equal, so a band of no width needs
        // its own handling. Just the texels clearly below and above it are checked.
        fade.SetBand(0.5f, 0.5f);
        pixels = Draw(fade, 3, 1);
        EXPECT_EQ(Pixel(*pixels, 0, 0)[3], c.below) << "a band of no width is a hard step";
        EXPECT_EQ(Pixel(*pixels, 2, 0)[3], c.above);
    }
}

TEST_F(ProgramPixelsTest, FlowingImagesWrapTheirOffsetCoordinates) {
    NShader_FlowCGImpl flow;
    const auto strip = TextureOf(4, 1, {kRed, kGreen, kBlue, kWhite});
    flow.bindTexture(strip);
    // A quarter of the width is one texel here, so pixel 0 at u 0.125 reads u 0.375, which is
    // green. The last pixel would read u 1.125 and has to wrap to the first texel.
    flow.SetUvOffset({0.25f, 0.f});
    auto pixels = Draw(flow, 4, 1);
    EXPECT_THAT(Pixel(*pixels, 3, 0), NearRgba(kRed)) << "u 0.875 turns into u 0.125";
    EXPECT_THAT(Pixel(*pixels, 0, 0), NearRgba(kGreen));
}

// The image is four texels wide, a and d being the side parts and b and c the middle. Vertical
// cuts at 0 and 1 leave the rows undivided, so all of the slicing happens along x.
TEST_F(ProgramPixelsTest, NineSlicesKeepCornersAndStretchOrRepeatTheMiddle) {
    NShader_NineCGImpl nine;
    const Rgba a{10, 0, 0, 255}, b{20, 0, 0, 255}, c{30, 0, 0, 255}, d{40, 0, 0, 255};
    const auto strip = TextureOf(4, 1, {a, b, c, d});
    nine.bindTexture(strip);

    NShader_NineCGImpl::Cuts same;
    // Cuts are given twice, once as fractions of the image and once of the drawn quad. When both
    // agree, the image must come out unchanged.
    same.xCutsU = same.xCutsUInExtended = {0.25f, 0.75f};
    same.yCutsV = same.yCutsVInExtended = {0.f, 1.f};
    nine.SetCuts(same);
    auto pixels = Draw(nine, 4, 1);
    const Rgba own[] = {a, b, c, d};
    for (int x = 0; x < 4; ++x) EXPECT_THAT(Pixel(*pixels, x, 0), NearRgba(own[x])) << "equal quad, x " << x;

    NShader_NineCGImpl::Cuts repeated = same;
    // On a quad 8 pixels wide, one pixel at each end remains for the sides. The 6 between them
    // hold the two middle texels three times, which is the repeat count set below.
    repeated.xCutsUInExtended = {1.f / 8.f, 7.f / 8.f};
    repeated.originalTimesInExtended = {3.f, 1.f};
    nine.SetCuts(repeated);
    nine.SetStretchType(NShader_NineCGImpl::kRepeat);
    pixels = Draw(nine, 8, 1);
    const Rgba threeTimes[] = {a, b, c, b, c, b, c, d};
    for (int x = 0; x < 8; ++x) EXPECT_THAT(Pixel(*pixels, x, 0), NearRgba(threeTimes[x])) << "repeat, x " << x;

    // The fragment at u 0.25 of a 2-wide quad lies on both cut lines, which coincide.
    NShader_NineCGImpl::Cuts coinciding;
    coinciding.xCutsU = coinciding.xCutsUInExtended = {0.25f, 0.25f};
    coinciding.yCutsV = coinciding.yCutsVInExtended = {0.f, 1.f};
    nine.SetCuts(coinciding);
    nine.SetStretchType(NShader_NineCGImpl::kStretch);
    // The pixel's centre is at u 0.25, and 0.25 × 4 texels is 1, so texel b is read.
    EXPECT_THAT(Pixel(*Draw(nine, 2, 1), 0, 0), NearRgba(b)) << "no division by a band of no width";
}

// The masked programs draw a 4 × 4 target whose local pixels (y down) fill the target, and a
// 2 × 2 mask image laid over its top-left quarter.
class MaskPixelsTest : public ProgramPixelsTest {
protected:
    // Target and mask share one matrix and differ in size alone: the mask's 2 × 2 pixels cover
    // half of the target's 4 × 4 in each direction, starting at the top left.
    static MaskValues TopLeftQuarter(float maskAlpha = 1.f) {
        // Columns first: x becomes 0.5x - 1 and y becomes 1 - 0.5y. Local (0, 0) lands at the
        // top-left clip corner (-1, 1) and (4, 4) at (1, -1).
        const glm::mat4 pixelsToClip{0.5f, 0, 0, 0, 0, -0.5f, 0, 0, 0, 0, 1, 0, -1, 1, 0, 1};
        MaskValues values;
        values.maskSize = {2, 2};
        values.targetSize = {4, 4};
        values.targetWvp = pixelsToClip;
        // Leads from clip space back to the mask's pixels. Positions from 0 to 2 on both axes are
        // then inside the mask.
        values.inverseMaskWvp = glm::inverse(pixelsToClip);
        values.maskAlpha = maskAlpha;
        return values;
    }
    // Alpha of the pixel inside the quarter (top-left, bottom row first: row 3) and outside.
    static std::pair<Rgba, Rgba> InsideAndOutside(const platform::Image& image) {
        // Images are read bottom row first, so row 3 is the top. The two samples are opposite
        // corners, which also reveals a mask flipped upside down.
        return {Pixel(image, 0, 3), Pixel(image, 3, 0)};
    }
};

TEST_F(MaskPixelsTest, MultiplyKeepsTheInsideAndInverseTheOutside) {
    const auto target = Plain(kRed);
    // Black on purpose: the expected colours stay red, so nothing but the mask's alpha may have an
    // effect.
    const auto mask = Plain({0, 0, 0, 128});
    struct Case {
        const char* name;
        const wchar_t* shader;
        const std::string& source;
        float maskAlpha;
        Rgba inside, outside;
    };
    // Inside, multiply gives 255 × 128 / 255 = 128 and the inverse gives 255 - 128 = 127. A mask
    // alpha of 0 makes the mask count as fully transparent: multiply then hides the inside too,
    // and the inverse shows everything.
    for (const Case& c : {
             Case{"multiply",
                  L"vn_alphaMask",
                  NShader_AlphaMaskImpl::MultiplySource(),
                  1.f,
                  {255, 0, 0, 128},
                  kTransparentWhite},
             Case{"inverse",
                  L"vn_alphaMask_inverse",
                  NShader_AlphaMaskImpl::InverseSource(),
                  1.f,
                  {255, 0, 0, 127},
                  kRed},
             Case{"multiply, transparent mask",
                  L"vn_alphaMask",
                  NShader_AlphaMaskImpl::MultiplySource(),
                  0.f,
                  {255, 0, 0, 0},
                  kTransparentWhite},
             Case{"inverse, transparent mask", L"vn_alphaMask_inverse", NShader_AlphaMaskImpl::InverseSource(), 0.f,
                  kRed, kRed},
         }) {
        SCOPED_TRACE(c.name);
        NShader_AlphaMaskImpl program(c.shader, c.source);
        program.bindTexture(target);
        program.bindMaskTexture(mask);
        // The values are uniforms of this one program, so each case loads them into the program it
        // has just built.
        program.Mask().Load(program.GlProgram(), TopLeftQuarter(c.maskAlpha));
        const auto [inside, outside] = InsideAndOutside(*Draw(program, 4, 4));
        EXPECT_THAT(inside, NearRgba(c.inside));
        EXPECT_THAT(outside, NearRgba(c.outside));
    }
}

// Loads the same mask values into three programs that carry an optional object mask. The
// nine-slice and sprite programs find the mask in the top-left quarter, whereas the glyph program
// finds it in the bottom-left one.
TEST_F(MaskPixelsTest, ObjectMasksOfSpritesFlipAndOfGlyphsDoNot) {
    const auto image = Plain(kRed);
    const auto mask = Plain({0, 0, 0, 255});
    NShader_NineCGImpl nine;
    NShader_NineCGImpl::Cuts whole;
    // Cuts at 0 and 1 leave no side parts, so the plain image fills the quad and the mask alone
    // shapes the result.
    whole.xCutsU = whole.xCutsUInExtended = whole.yCutsV = whole.yCutsVInExtended = {0.f, 1.f};
    nine.SetCuts(whole);
    nine.bindTexture(image);
    mask.Bind(NShader_NineCGImpl::kMaskUnit);
    nine.Mask().Load(nine.GlProgram(), TopLeftQuarter());
    nine.Mask().SetMode(nine.GlProgram(), MaskLocations::kMultiply);
    auto [inside, outside] = InsideAndOutside(*Draw(nine, 4, 4));
    EXPECT_THAT(inside, NearRgba(kRed));
    EXPECT_THAT(outside, NearRgba(kTransparentWhite));
    // The mode is changed alone; the sizes and matrices loaded before stay in the program.
    nine.Mask().SetMode(nine.GlProgram(), MaskLocations::kInverse);
    std::tie(inside, outside) = InsideAndOutside(*Draw(nine, 4, 4));
    EXPECT_THAT(inside, NearRgba(Rgba{255, 0, 0, 0}));
    EXPECT_THAT(outside, NearRgba(kRed));

    NShader_GlyphImpl glyph;
    // A red texel serves as full coverage here, and the glyph takes its colour from the white
    // default of Draw. Its kept pixels are therefore white, not red.
    glyph.bindTexture(image);
    mask.Bind(NShader_GlyphImpl::kMaskUnit);
    glyph.Mask().Load(glyph.GlProgram(), TopLeftQuarter());
    glyph.Mask().SetMode(glyph.GlProgram(), MaskLocations::kMultiply);
    const auto glyphPixels = Draw(glyph, 4, 4);
    EXPECT_THAT(Pixel(*glyphPixels, 0, 0), NearRgba(kWhite)) << "the glyph's quarter is at the bottom";
    EXPECT_THAT(Pixel(*glyphPixels, 0, 3), NearRgba(kTransparentWhite));

    NShader_SpriteAnimationImpl sprite;
    sprite.bindTexture(image);
    // With the same picture as both frames, the result does not depend on how far the fade has
    // gone, which this test leaves unset.
    sprite.bindNextTexture(image);
    mask.Bind(NShader_SpriteAnimationImpl::kMaskUnit);
    sprite.Mask().Load(sprite.GlProgram(), TopLeftQuarter());
    sprite.Mask().SetMode(sprite.GlProgram(), MaskLocations::kMultiply);
    std::tie(inside, outside) = InsideAndOutside(*Draw(sprite, 4, 4));
    EXPECT_THAT(inside, NearRgba(kRed));
    EXPECT_THAT(outside, NearRgba(kTransparentWhite));
}

}  // namespace
}  // namespace tdl
