/*
 * Draws a single particle with the engine's render step and reads pixels back to check its colour,
 * size and clipping. Start builds the scene, Age puts the particle at a chosen point of its life
 * and steps the frame that draws it, and At reads a pixel. The background is black, so the red
 * value tells how strongly the particle covers a point.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <functional>

#include "81.Components/Colour/CColour.h"
#include "81.Components/Mask/CMask.h"
#include "81.Components/Shader/AlphaMask/NShader_AlphaMask.h"
#include "81.Components/Shader/CShaderCtrl.h"
#include "87.CmdHandlers/ParticleTest.h"
#include "87.CmdHandlers/ScenePixels.h"

namespace tdl::test {
namespace {

// Particles drawn by the engine's render step into a 64 x 48 window over a black
// background: one white 4 x 4 particle at (30, 22) going from red to transparent over 1 s.
class ParticleSceneTest : public ParticleTest {
protected:
    using Pixel = ScenePixel;

    void SetUp() override {
        gl = GlContext::Shared();
        // Without a GL context the test is skipped, and the base fixture is not set up.
        if (!gl) GTEST_SKIP() << GlContext::WhyUnavailable();
        ParticleTest::SetUp();
        Image("black.png", 64, 48, {0, 0, 0, 255});
        Image("white.png", 4, 4, {255, 255, 255, 255});
        // Half as wide as the particle, so as a mask at the same place it covers the left two of
        // four columns.
        Image("half.png", 2, 4, {255, 255, 255, 255});
        gl->UseWindowTarget(64, 48);
    }
    void TearDown() override {
        // TearDown runs after a skipped SetUp too, and then there is nothing to release.
        if (!gl) return;
        // Destroys the runner before the scene's GL objects are released.
        runner.reset();
        ReleaseSceneGl();
    }

    // The scene's one particle, after the script's lines.
    NParticle& Scene() {
        Start("particleMaker");
        NParticle& p = *Particles(*getObjWithName(L"fx")).at(0);
        p.colour_start = {255, 0, 0, 255};
        p.colour_end = {255, 0, 0, 0};
        return p;
    }
    // The text in lines goes between the background and the emitter, so it must end with a line
    // break. The long delay and the limit of 1 keep the scene at one particle.
    void Start(const std::string& maker, const std::string& lines = {}) {
        ScriptRunner::Options options;
        options.frameMs = 100;
        Run("bg back black.png\n" + lines + maker +
                " fx white.png 30 22 1 1000 1000 1\n"
                "spawnDelayRange fx 100000 100000\n"
                "RGBARange fx 255 0 0 255 255 0 0 255\n"
                "endRGBARange fx 255 0 0 0 255 0 0 0\n",
            options);
    }
    // The particle `ms` into its life, after one frame.
    void Age(NParticle& p, float ms) {
        // The frame adds 100 ms, so the age is set that much too low: for 0 it starts at -100. The
        // 100 must match frameMs in Start.
        p.time_passed_ms = ms - 100;
        runner->StepFrames(1);
    }
    Pixel At(int x, int y) { return SceneAt(*runner, *gl, x, y); }
    static int Red(const Pixel& p) { return p[0]; }

    static constexpr int kTolerance = 3;
    // Null when no context is available; shared, so it is not deleted here.
    GlContext* gl = nullptr;
};

TEST_F(ParticleSceneTest, AParticleFadesFromRedToNothingOverItsLife) {
    NParticle& p = Scene();
    Age(p, 0);
    // The particle covers x 30 to 33 and y 22 to 25, so (32, 24) is inside and (36, 24) outside.
    EXPECT_NEAR(Red(At(32, 24)), 255, kTolerance);
    EXPECT_EQ(Red(At(36, 24)), 0);
    Age(p, 500);
    EXPECT_NEAR(Red(At(32, 24)), 128, kTolerance);
    Age(p, 1000);
    EXPECT_EQ(Red(At(32, 24)), 0);
}

TEST_F(ParticleSceneTest, TheEmittersAlphaScalesItsParticles) {
    NParticle& p = Scene();
    getObjWithName(L"fx")
        ->GetAbstractState(NStateGetMethod::PUSH)
        .GetComponent<CColour>()
        .SetColour({255, 255, 255, 128});
    // Full red at an emitter alpha of 128 out of 255 leaves 128 over black.
    Age(p, 0);
    EXPECT_NEAR(Red(At(32, 24)), 128, kTolerance);
}

TEST_F(ParticleSceneTest, AZoomOf200PercentDoublesTheParticle) {
    NParticle& p = Scene();
    p.zoom_start = p.zoom_end = {200, 200, 200};
    Age(p, 0);
    // Zoom works from the centre (32, 24): the 8 x 8 picture covers x 28 to 35 and y 20 to 27,
    // which takes in both points here but not x 37.
    EXPECT_NEAR(Red(At(29, 21)), 255, kTolerance);
    EXPECT_NEAR(Red(At(35, 27)), 255, kTolerance);
    EXPECT_EQ(Red(At(37, 24)), 0);
}

TEST_F(ParticleSceneTest, AMaskedEmittersParticlesAreClippedByItsMask) {
    // A transparent emitter spawns nothing until it is masked and opaque.
    Start("particleMaker0", "mask m half.png 30 22 1\n");
    NObj& emitter = *getObjWithName(L"fx");
    const auto mask = NShader_AlphaMask::Create(&emitter, getObjWithName(L"m"), CMask::kShowWhereOpaque);
    ASSERT_TRUE(mask);
    NState_Abstract& state = emitter.GetAbstractState(NStateGetMethod::PUSH);
    state.GetComponent<CShaderCtrl>().SetShader(mask);
    state.GetComponent<CColour>().SetColour({255, 255, 255, 255});
    runner->StepFrames(1);
    const auto particles = Particles(emitter);
    ASSERT_EQ(particles.size(), 1u);
    // The particle must have taken over the emitter's mask when it was spawned.
    ASSERT_EQ(particles[0]->GetComponent<CShaderCtrl>().GetShaders().size(), 1u);
    particles[0]->colour_start = particles[0]->colour_end = {255, 0, 0, 255};
    Age(*particles[0], 0);
    // The mask covers x 30 and 31, so the particle shows at 31 and is cut away at 33.
    EXPECT_NEAR(Red(At(31, 24)), 255, kTolerance);
    EXPECT_EQ(Red(At(33, 24)), 0);
}

}  // namespace
}  // namespace tdl::test
