/*
 * Steps emitters through frames of a fixed length and checks how many particles they spawn, which
 * values those particles draw and how they then move, fade and die. Frames sets up the runner with
 * its frame length, Emitter adds an emitter after applying a function to its state, and StepFrames
 * lets time pass. An emitter makes its first try when it is added, so with no delay the particles
 * number one more than the frames stepped. The motion tests reduce this to a single particle with
 * known values.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "80.Obj/Empty/NEmpty.h"
#include "81.Components/Colour/CColour.h"
#include "81.Components/Playable/CPlayable.h"
#include "81.Components/Transform/CTransform.h"
#include "87.CmdHandlers/ParticleTest.h"

namespace tdl::test {
namespace {

using testing::Contains;
using testing::HasSubstr;
using Vec3 = CoreMath::Vector3<float>;
using Colour = CoreMath::Colour;

class ParticleEmitterTest : public ParticleTest {};

// Writes to the state got with PUSH. It works on an emitter that is not yet in the scene as well
// as on one already running, and the tests below do both.
void Play(NObj& obj, PlayState state) {
    obj.GetAbstractState(NStateGetMethod::PUSH).GetComponent<CPlayable>().SetPlayState(state, false);
}

TEST_F(ParticleEmitterTest, SpawnAttemptsFollowTheDelayCountPlayStateAndAlpha) {
    struct Case {
        const char* name;
        double frameMs;
        int countMax;
        // Runs before the emitter's first try; the case with a foreign child depends on that,
        // since the child must already take up the one place. May be empty when the defaults will
        // do.
        std::function<void(sParticleMaker&)> ranges;
        int frames;
        // Includes the particle from the try made when the emitter is added.
        std::size_t particles;
    };
    // The returned function copies min and max, because these parameters are gone by the time it
    // is called.
    const auto delays = [](float min, float max) {
        return [min, max](sParticleMaker& s) {
            s.spawn_delay_min_ms = min;
            s.spawn_delay_max_ms = max;
        };
    };
    // Worked through for the 250 ms frames: one try when added, then two per frame at 100 and 200
    // ms, so 1 + 2 + 2 = 5. If the 50 ms left over were carried on, the second frame would have
    // 300 ms to spend and the total would be 6.
    const Case cases[] = {
        {"count_max 0 never spawns", 17, 0, {}, 3, 0},
        {"a negative count_max never spawns", 17, -4, {}, 3, 0},
        {"a delay range of (0, 0) tries once per frame, the first try when added", 17, 100, {}, 3, 4},
        {"a 250 ms frame with delays of 100 ms tries twice and drops the 50 ms left", 250, 100, delays(100, 100), 2, 5},
        {"a negative delay spawns nothing after the first try", 17, 100, delays(-100, -50), 3, 1},
        {"count_max caps the particles alive", 17, 2, {}, 5, 2},
        {"a child that is no particle counts toward count_max", 17, 1,
         [](sParticleMaker& s) { s.GetComponent<CNode>().AddChild(NEmpty::Create(L"other")); }, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Frames(c.frameMs);
        NParticleMaker& emitter = Emitter(L"fx", c.countMax, c.ranges);
        runner->StepFrames(c.frames);
        EXPECT_EQ(Particles(emitter).size(), c.particles);
    }
}

TEST_F(ParticleEmitterTest, AnEmitterThatIsTransparentStoppedOrPausedSpawnsNothing) {
    struct Case {
        const char* name;
        std::function<void(NObj&)> hold;
    };
    const Case cases[] = {
        {"alpha 0",
         [](NObj& e) {
             e.GetAbstractState(NStateGetMethod::PUSH).GetComponent<CColour>().SetColour({255, 255, 255, 0});
         }},
        {"stopped", [](NObj& e) { Play(e, PlayState::stopped); }},
        {"paused", [](NObj& e) { Play(e, PlayState::paused); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Frames(100);
        // Made by hand and not with Emitter, because the hold has to be in place before the
        // emitter is added. Otherwise the first try would already have spawned a particle.
        const auto made = NParticleMaker::Create(L"fx", L"a.png", 0, 0, 0, 1000, 1000, 10);
        c.hold(*made);
        ASSERT_TRUE(CObjMgr::GetInstance().AddToEntities(made));
        runner->StepFrames(3);
        EXPECT_TRUE(Particles(*made).empty());
        // Time spent held back is not saved up, so there is no waiting time that could turn into a
        // burst of particles later.
        EXPECT_EQ(made->SpawnTimePassedMs(), 0.f);
    }
}

// The emitter has the name its particles get, so AddChild refuses them. The refusal shows up as a
// failed check, and the emitter stays without particles.
TEST_F(ParticleEmitterTest, AnEmitterNamedLikeItsParticlesCannotHoldOne) {
    Frames(17);
    NParticleMaker& emitter = Emitter(L"vn_particle", 10);
    runner->StepFrames(2);
    EXPECT_TRUE(Particles(emitter).empty());
    // Looks for part of the text, so whatever follows the failed expression in the message does
    // not matter.
    EXPECT_THAT(runner->FailedChecks(), Contains(HasSubstr("FAILED CHECK: mynode.AddChild(particle) ")));
}

TEST_F(ParticleEmitterTest, DrawnValuesAreWholeNumbersWithinTheirCutBounds) {
    Frames(17);
    NParticleMaker& emitter = Emitter(L"fx", 200, [](sParticleMaker& s) {
        // Bounds are cut towards zero before the draw: -10.7 becomes -10 and not -11, 10.9 becomes
        // 10, 5.2 becomes 5 and 3.5 becomes 3.
        s.pos_range_min = {-10.7f, 5.2f, 0};
        s.pos_range_max = {10.9f, 20.8f, 3.5f};
        // Green has the same minimum and maximum, so the draw has one possible outcome: 100.6 is
        // cut to 100.
        s.colour_range_start_min = {0, 100.6f, 0, 255};
        s.colour_range_start_max = {50.9f, 100.6f, 0, 255};
        s.colour_range_end_min = s.colour_range_start_min;
        s.colour_range_end_max = s.colour_range_start_max;
    });
    runner->StepFrames(60);
    const auto particles = Particles(emitter);
    // One particle when added and one in each of the 60 frames. The limit of 200 is not reached,
    // and no particle may have died in these 1020 ms.
    ASSERT_EQ(particles.size(), 61u);
    for (const auto& p : particles) {
        const Vec3 xyr = p->GetComponent<CTransform>().GetXYR();
        // Equal to its own truncation means that the value has no fraction.
        EXPECT_EQ(xyr.x, std::trunc(xyr.x));
        EXPECT_GE(xyr.x, -10);
        EXPECT_LE(xyr.x, 10);
        EXPECT_GE(xyr.y, 5);
        EXPECT_LE(xyr.y, 20);
        EXPECT_GE(xyr.z, 0);
        EXPECT_LE(xyr.z, 3);
        EXPECT_EQ(p->colour_start.g, 100);
        EXPECT_LE(p->colour_start.r, 50);
        EXPECT_EQ(p->colour_start.r, std::trunc(p->colour_start.r));
        EXPECT_EQ(p->lifetime_ms, kLifetimeMs);
    }
}

TEST_F(ParticleEmitterTest, EndValuesAreTheStartOnesOnlyWhileTheEndRangesEqualTheStartRanges) {
    struct Case {
        const char* name;
        std::function<void(sParticleMaker&)> ranges;
        // Called for each particle the emitter holds after 20 frames, so it must be true for any
        // draw from the ranges.
        std::function<void(const NParticle&)> expect;
    };
    const Case cases[] = {
        {"equal colour ranges keep the colour",
         [](sParticleMaker& s) {
             // The wide range makes it very unlikely that a second, separate draw would match the
             // first in each particle. Equality therefore shows that the start value was reused.
             s.colour_range_start_min = s.colour_range_end_min = {0, 0, 0, 0};
             s.colour_range_start_max = s.colour_range_end_max = {255, 255, 255, 255};
         },
         [](const NParticle& p) { EXPECT_EQ(p.colour_end, p.colour_start); }},
        {"a different colour end range draws again",
         [](sParticleMaker& s) {
             // Equal bounds fix the end colour at a known value, while the start range keeps its
             // default, white.
             s.colour_range_end_min = s.colour_range_end_max = {1, 2, 3, 4};
         },
         [](const NParticle& p) {
             EXPECT_EQ(p.colour_start, Colour::White);
             EXPECT_EQ(p.colour_end, (Colour{1, 2, 3, 4}));
         }},
        {"equal rotation ranges keep the rotation",
         [](sParticleMaker& s) {
             s.rotation_range_min = s.rotation_range_end_min = {-90, 0, 0};
             s.rotation_range_max = s.rotation_range_end_max = {90, 0, 0};
         },
         [](const NParticle& p) { EXPECT_EQ(p.rotation_end, p.rotation_start); }},
        {"a different rotation end range draws again",
         [](sParticleMaker& s) {
             s.rotation_range_end_min = s.rotation_range_end_max = {45, 0, 0};
         },
         [](const NParticle& p) {
             EXPECT_EQ(p.rotation_end, (Vec3{45, 0, 0}));
         }},
        {"an even zoom range scales evenly",
         [](sParticleMaker& s) {
             // The three minima are equal and so are the maxima. In that case one number is drawn
             // and used for x, y and z, which keeps the picture's proportions.
             s.zoom_range_min = s.zoom_range_end_min = {50, 50, 50};
             s.zoom_range_max = s.zoom_range_end_max = {150, 150, 150};
         },
         [](const NParticle& p) {
             EXPECT_EQ(p.zoom_start.x, p.zoom_start.y);
             EXPECT_EQ(p.zoom_start.x, p.zoom_start.z);
             EXPECT_EQ(p.zoom_end, p.zoom_start);
         }},
        {"a zoom range with a different end draws the end evenly",
         [](sParticleMaker& s) {
             // The start range stays at 100 percent, so the end is drawn separately, again with
             // one number for the axes.
             s.zoom_range_end_min = {10, 10, 10};
             s.zoom_range_end_max = {20, 20, 20};
         },
         [](const NParticle& p) {
             EXPECT_EQ(p.zoom_start, (Vec3{100, 100, 100}));
             EXPECT_EQ(p.zoom_end.x, p.zoom_end.y);
             EXPECT_GE(p.zoom_end.x, 10);
             EXPECT_LE(p.zoom_end.x, 20);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Frames(17);
        NParticleMaker& emitter = Emitter(L"fx", 100, c.ranges);
        runner->StepFrames(20);
        for (const auto& p : Particles(emitter)) c.expect(*p);
    }
}

TEST_F(ParticleEmitterTest, AZoomRangeOfUnequalMinimaDrawsEachAxisOnItsOwn) {
    Frames(17);
    NParticleMaker& emitter = Emitter(L"fx", 100, [](sParticleMaker& s) {
        // Minima of 50, 80 and 100 are unequal, which makes each axis draw its own number. For z
        // the bounds meet at 100, so it cannot vary.
        s.zoom_range_min = s.zoom_range_end_min = {50, 80, 100};
        s.zoom_range_max = s.zoom_range_end_max = {150, 120, 100};
    });
    runner->StepFrames(40);
    // The ranges of x and y overlap between 80 and 120, so a single particle may draw equal values
    // by chance. One particle that differs is enough.
    bool differ = false;
    for (const auto& p : Particles(emitter)) {
        EXPECT_GE(p->zoom_start.y, 80);
        EXPECT_LE(p->zoom_start.y, 120);
        EXPECT_EQ(p->zoom_start.z, 100);
        differ = differ || p->zoom_start.x != p->zoom_start.y;
    }
    EXPECT_TRUE(differ);
}

TEST_F(ParticleEmitterTest, CutLifetimeBoundsGiveLifetimesOf0Or1AndSuchParticlesDieAtOnce) {
    Frames(17);
    NParticleMaker& emitter = Emitter(L"fx", 100, [](sParticleMaker& s) {
        // The bounds are cut to 0 and 1, so a lifetime is 0 or 1 ms. Both are over within one 17
        // ms frame.
        s.lifetime_min_ms = 0.9f;
        s.lifetime_max_ms = 1.5f;
    });
    // Looks after each frame and not just at the end, because the emitter tries again in each one.
    for (int i = 0; i < 5; ++i) {
        runner->StepFrames(1);
        EXPECT_TRUE(Particles(emitter).empty());
    }
}

TEST_F(ParticleEmitterTest, OneSeedGivesTheSameParticles) {
    const auto run = [this] {
        NHelper::seedRandomGenerators(kSeed);
        Frames(17);
        // Seeds again right before the emitter is made, so its draws start at the same point
        // whatever Frames may have drawn.
        NHelper::seedRandomGenerators(kSeed);
        NParticleMaker& emitter = Emitter(L"fx", 100, [](sParticleMaker& s) {
            s.pos_range_min = {-50, -50, 0};
            s.pos_range_max = {50, 50, 0};
            s.velocity_range_min = {-10, -10, 0};
            s.velocity_range_max = {10, 10, 0};
        });
        runner->StepFrames(10);
        std::vector<std::pair<float, Vec3>> values;
        for (const auto& p : Particles(emitter)) values.emplace_back(p->lifetime_ms, p->velocity);
        return values;
    };
    const auto first = run();
    // One when added plus ten frames. It also makes sure that the comparison below is not between
    // two empty lists.
    EXPECT_EQ(first.size(), 11u);
    EXPECT_EQ(run(), first);
}

// One particle, drawn at the origin at rest; its age is the frames since it was added.
class ParticleMotionTest : public ParticleTest {
protected:
    // With a limit of 1 the particle spawned on adding stays alone. The lifetime is set before
    // ranges runs, so a test can override it; ranges must hold a function, since calling an empty
    // one throws. When this returns, the particle's age already counts one frame.
    std::shared_ptr<NParticle> One(std::function<void(sParticleMaker&)> ranges) {
        NParticleMaker& emitter = Emitter(L"fx", 1, [&ranges](sParticleMaker& s) {
            s.lifetime_min_ms = s.lifetime_max_ms = 1000;
            ranges(s);
        });
        const auto particles = Particles(emitter);
        EXPECT_EQ(particles.size(), 1u);
        return particles.at(0);
    }

    std::vector<std::shared_ptr<NParticle>> kept;  // particles the test looks at after they die
};

TEST_F(ParticleMotionTest, AConstantAccelerationMovesAParticleExactlyWhateverTheFrames) {
    for (const double frameMs : {10.0, 250.0}) {
        SCOPED_TRACE(frameMs);
        Frames(frameMs);
        // The reference stays valid after the particle dies, because kept shares ownership of the
        // object. A growing vector moves just the pointers.
        NParticle& p = *kept.emplace_back(One([](sParticleMaker& s) {
            s.acceleration = {0, 98, 0};
            // Longer than the 1000 ms looked at below, since a particle dies on reaching its
            // lifetime.
            s.lifetime_min_ms = s.lifetime_max_ms = 2000;
        }));
        // One frame less than a full second, as the first is already counted: 99 more of 10 ms, or
        // 3 more of 250 ms.
        runner->StepFrames(static_cast<int>(1000 / frameMs) - 1);
        EXPECT_NEAR(p.time_passed_ms, 1000, 1e-3);
        // Half of 98 times one second squared is 49. Adding up velocity frame by frame would miss
        // it with 250 ms frames: 61.25 if velocity is updated before the move, 36.75 if after.
        EXPECT_NEAR(p.GetComponent<CTransform>().GetXY().y, 49, 1e-3);
        EXPECT_NEAR(p.velocity.y, 98, 1e-3);
        EXPECT_EQ(p.GetComponent<CTransform>().GetXY().x, 0);
    }
}

TEST_F(ParticleMotionTest, ColourZoomAndRotationAreHalfWayAtHalfLifeAndTheParticleDiesAtItsEnd) {
    Frames(100);
    NParticle& p = *kept.emplace_back(One([](sParticleMaker& s) {
        s.colour_range_start_min = s.colour_range_start_max = {255, 0, 0, 255};
        s.colour_range_end_min = s.colour_range_end_max = {0, 0, 255, 0};
        s.zoom_range_end_min = s.zoom_range_end_max = {200, 200, 200};
        s.rotation_range_end_min = s.rotation_range_end_max = {90, 0, 0};
    }));
    // Four frames bring the age to 500 of 1000 ms, halfway between the start and end values.
    runner->StepFrames(4);
    EXPECT_EQ(p.GetComponent<CColour>().GetColour(), (Colour{127.5f, 0, 127.5f, 127.5f}));
    // The z scale stays at 100 although the end zoom has 200 there; x and y are halfway at 150.
    EXPECT_EQ(p.GetComponent<CTransform>().GetScale(), (Vec3{150, 150, 100}));
    // The angle is kept in the x component of rotation_start and rotation_end, but it turns the
    // particle about z.
    EXPECT_EQ(p.GetComponent<CTransform>().GetRotation(), (Vec3{0, 0, 45}));
    // The age is now 900 ms, still below the lifetime. The next frame reaches 1000, and the
    // particle dies there, not one frame later.
    runner->StepFrames(4);
    EXPECT_EQ(p.getRunState(), NRunState::alive);
    runner->StepFrames(1);
    EXPECT_NE(p.getRunState(), NRunState::alive);
}

TEST_F(ParticleMotionTest, APausedEmitterFreezesItsParticlesAndAStoppedOneHoldsThemAtAge0) {
    Frames(100);
    NParticle& p = *kept.emplace_back(One([](sParticleMaker& s) {
        s.velocity_range_min = s.velocity_range_max = {100, 0, 0};
        s.colour_range_end_min = s.colour_range_end_max = {0, 0, 0, 0};
    }));
    NObj& emitter = *getObjWithName(L"fx");
    // Brings the age to 300 ms, so that there is a position and a colour to freeze.
    runner->StepFrames(2);
    const Vec3 at = p.GetComponent<CTransform>().GetXYR();
    const Colour colour = p.GetComponent<CColour>().GetColour();
    Play(emitter, PlayState::paused);
    runner->StepFrames(3);
    EXPECT_EQ(p.time_passed_ms, 300);
    EXPECT_EQ(p.GetComponent<CTransform>().GetXYR(), at);
    EXPECT_EQ(p.GetComponent<CColour>().GetColour(), colour);
    // Stopping sets the age back to 0 but does not move the particle back to where it started. It
    // also stays alive however many frames pass.
    Play(emitter, PlayState::stopped);
    runner->StepFrames(3);
    EXPECT_EQ(p.time_passed_ms, 0);
    EXPECT_EQ(p.GetComponent<CTransform>().GetXYR(), at);
    EXPECT_EQ(p.getRunState(), NRunState::alive);
}

}  // namespace
}  // namespace tdl::test
