/*
 * Checks the bookkeeping that tells, without reading pixels, whether a render target is still
 * opaque everywhere. A table asks of single blend modes whether drawing with them can lower the
 * alpha of an opaque destination. The tests after it take a scene through clears and mode changes,
 * where one doubtful step is enough to lose the answer until the next opaque clear.
 */
#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include "88.Managers/RenderMgr/GLState/OpaqueScene.h"

namespace tdl {
namespace {

constexpr std::int32_t kNotAnEnum = 12345;

struct KeepsCase {
    const char* name;
    BlendMode mode;
    bool keeps;
};

class OpaqueSceneModeTest : public testing::TestWithParam<KeepsCase> {};

TEST_P(OpaqueSceneModeTest, KeepsAnOpaqueDestinationOpaque) {
    EXPECT_EQ(OpaqueScene::KeepsOpaque(GetParam().mode), GetParam().keeps);
}

// Six values give the colour factors and equation, then those for alpha. Over an opaque
// destination, GL_DST_ALPHA with ONE yields a × 1 + 1 × 1, which is clamped to 1. The answer errs
// towards false: GL_MAX would also leave 1, yet it is not counted as keeping.
const KeepsCase kKeepsCases[] = {
    {"Alpha", BlendAlpha, true},
    {"Add", BlendAdd, true},
    {"Multiply", BlendMultiply, false},
    {"None", BlendNone, false},
    // a × a + 1 × (1 − a) falls below 1 for a half-transparent source.
    {"AlphaSquared", {GlBlend::SRC_ALPHA, GlBlend::ONE_MINUS_SRC_ALPHA, GlBlend::FUNC_ADD}, false},
    {"AddedOverDestinationAlpha",
     {GlBlend::ONE, GlBlend::ZERO, GlBlend::FUNC_ADD, GL_DST_ALPHA, GlBlend::ONE, GlBlend::FUNC_ADD},
     true},
    // GL refuses these and keeps the mode before them, which may lower alpha.
    {"UnknownSourceFactor",
     {GlBlend::ONE, GlBlend::ONE, GlBlend::FUNC_ADD, kNotAnEnum, GlBlend::ONE, GlBlend::FUNC_ADD},
     false},
    {"UnknownColourFactor",
     {kNotAnEnum, GlBlend::ONE, GlBlend::FUNC_ADD, GlBlend::ONE, GlBlend::ONE, GlBlend::FUNC_ADD},
     false},
    {"SaturateAsDestinationFactor",
     {GlBlend::ONE, GL_SRC_ALPHA_SATURATE, GlBlend::FUNC_ADD, GlBlend::ONE, GlBlend::ONE, GlBlend::FUNC_ADD},
     false},
    {"UnknownColourEquation",
     {GlBlend::ONE, GlBlend::ONE, kNotAnEnum, GlBlend::ONE, GlBlend::ONE, GlBlend::FUNC_ADD},
     false},
    {"AlphaByMaximum", {GlBlend::ONE, GlBlend::ONE, GlBlend::FUNC_ADD, GlBlend::ONE, GlBlend::ONE, GL_MAX}, false},
};

INSTANTIATE_TEST_SUITE_P(Cases, OpaqueSceneModeTest, testing::ValuesIn(kKeepsCases),
                         [](const testing::TestParamInfo<KeepsCase>& info) { return std::string(info.param.name); });

TEST(OpaqueScene, HoldsFromAnOpaqueClearUntilAModeOrAClearMayLowerAlpha) {
    OpaqueScene scene;
    EXPECT_FALSE(scene.IsOpaque(0)) << "a new target";
    // The last number counts translucent clears: noted here as 3, it still matches in IsOpaque(3),
    // while 4 means one came in between.
    scene.Cleared(1.f, &BlendAlpha, 3);
    EXPECT_TRUE(scene.IsOpaque(3));
    scene.BlendApplied(BlendAdd);
    EXPECT_TRUE(scene.IsOpaque(3));
    EXPECT_FALSE(scene.IsOpaque(4)) << "a translucent clear since";
    scene.BlendApplied(BlendNone);
    // Going back to a keeping mode does not mend pixels that BlendNone may have lowered.
    scene.BlendApplied(BlendAlpha);
    EXPECT_FALSE(scene.IsOpaque(3)) << "until the next clear";
    scene.Cleared(1.f, &BlendAlpha, 3);
    EXPECT_TRUE(scene.IsOpaque(3));
    scene.Forget();
    EXPECT_FALSE(scene.IsOpaque(3));
}

TEST(OpaqueScene, AClearIsOpaqueOnlyWithFullAlphaUnderAModeThatKeepsIt) {
    OpaqueScene scene;
    scene.Cleared(0.99f, &BlendAlpha, 0);
    EXPECT_FALSE(scene.IsOpaque(0));
    scene.Cleared(1.f, &BlendMultiply, 0);
    EXPECT_FALSE(scene.IsOpaque(0)) << "the mode in force draws on";
    scene.Cleared(1.f, nullptr, 0);
    EXPECT_FALSE(scene.IsOpaque(0)) << "no mode applied yet: blending may be off";
}

}  // namespace
}  // namespace tdl
