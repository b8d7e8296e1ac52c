/*
 * Saves a scene with one emitter and one particle to XML, loads it back and compares the new
 * objects with the old. SavedAt300 runs the script, gives the particle known values and fills the
 * document saved; CreateFromData then builds the scene anew from it, and Loaded finds the new
 * emitter. Between saving and loading, a test can spoil one number in the document. References
 * from before the load must not be used after it, as the old objects are gone.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cstring>
#include <functional>
#include <memory>

#include "81.Components/Transform/CTransform.h"
#include "87.CmdHandlers/ParticleTest.h"

namespace tdl::test {
namespace {

using Vec3 = CoreMath::Vector3<float>;
using Colour = CoreMath::Colour;

// Emitters and their particles saved with the scene and loaded again.
class ParticleSaveTest : public ParticleTest {
protected:
    // The long spawn delay keeps the emitter at its first particle although three are allowed.
    // Start and end ranges get different values, so a mix-up between them in the saved data would
    // show.
    static constexpr const char* kScript =
        "particleMaker fx a.png 10 20 5 1000 1000 3\n"
        "spawnDelayRange fx 100000 100000\n"
        "positionRange fx -1 -2 -3 4 5 6\n"
        "velocityRange fx 1 2 3 7 8 9\n"
        "acceleration fx 0 98 0\n"
        "RGBARange fx 255 0 0 255 255 128 0 255\n"
        "endRGBARange fx 0 0 255 0 0 0 255 0\n"
        "rotationRange fx -45 45\n"
        "endRotationRange fx 90 180\n"
        "zoomRange fx 50% 80% 150% 120%\n"
        "endZoomRange fx 1% 2% 3% 4% 5% 6%\n";

    // The scene with one particle aged 300 of 1000 ms, saved.
    NParticle& SavedAt300() {
        ScriptRunner::Options options;
        // Makes one step worth 100 ms, which takes the loaded particle from 300 to 400.
        options.frameMs = 100;
        Run(kScript, options);
        const auto particles = Particles(*getObjWithName(L"fx"));
        EXPECT_EQ(particles.size(), 1u);
        NParticle& p = *particles.at(0);
        // These fields are overwritten so that tests can expect exact values, although the
        // velocity was drawn at random. It has to happen before the save below.
        p.time_passed_ms = 300;
        p.velocity = {1, 2, 3};
        p.colour_end = {0, 0, 255, 0};
        EXPECT_TRUE(CObjMgr::GetInstance().SaveToData(saved));
        return p;
    }
    // Returns the first obj element of that nType. The tests use "19" for the emitter and "18" for
    // its particle. If there is none, pugixml gives a null node, on which further calls do
    // nothing. A missing attribute reads as an empty string, so strcmp gets a valid pointer.
    pugi::xml_node SavedObj(const char* type) {
        return saved.find_node([type](const pugi::xml_node& node) {
            return std::strcmp(node.name(), "obj") == 0 && std::strcmp(node.attribute("nType").value(), type) == 0;
        });
    }
    // Null when the scene has no such emitter. The lookup is made anew on each call, so it does
    // not hold on to an object from before a load.
    static NParticleMaker* Loaded() { return Find<NParticleMaker>(L"fx"); }

    // Owns the XML nodes, so a node from SavedObj is good until the document is reset or saved
    // again.
    pugi::xml_document saved;
};

TEST_F(ParticleSaveTest, AnEmitterComesBackWithEveryRangeAndItsParticlesGoOnFromTheirAge) {
    NParticle& before = SavedAt300();
    // The loaded emitter is made anew: the saved one is gone (its address may be reused).
    const std::weak_ptr<NObj> old = getObjWithName(L"fx");
    // A copy, not a reference, because loading destroys the state it is taken from.
    const sParticleMaker expected = Find<NParticleMaker>(L"fx")->GetState();
    // Copies the drawn values for the same reason: before points to a particle that does not
    // survive the load.
    const struct {
        float lifetime_ms;
        Vec3 acceleration, zoom_start, rotation_end;
        Colour colour_start;
    } copy{before.lifetime_ms, before.acceleration, before.zoom_start, before.rotation_end, before.colour_start};
    ASSERT_TRUE(CObjMgr::GetInstance().CreateFromData(saved));
    NParticleMaker* emitter = Loaded();
    ASSERT_TRUE(emitter);
    // The weak pointer does not keep the old emitter alive, so this shows that nothing else does
    // either.
    EXPECT_TRUE(old.expired());
    sParticleMaker& s = emitter->GetState();
    EXPECT_EQ(s.filepath_or_anim_name, L"a.png");
    EXPECT_EQ(s.spawn_delay_min_ms, 100000);
    EXPECT_EQ(s.lifetime_max_ms, 1000);
    EXPECT_EQ(s.count_max, 3);
    EXPECT_EQ(s.pos_range_min, expected.pos_range_min);
    EXPECT_EQ(s.velocity_range_max, expected.velocity_range_max);
    EXPECT_EQ(s.acceleration, (Vec3{0, 98, 0}));
    EXPECT_EQ(s.rotation_range_end_max, (Vec3{180, 0, 0}));
    EXPECT_EQ(s.zoom_range_max, (Vec3{150, 120, 100}));
    EXPECT_EQ(s.zoom_range_end_min, (Vec3{1, 2, 3}));
    EXPECT_EQ(s.colour_range_start_max, (Colour{255, 128, 0, 255}));
    EXPECT_EQ(s.colour_range_end_min, (Colour{0, 0, 255, 0}));
    EXPECT_EQ(s.GetComponent<CTransform>().GetXYR(), (Vec3{10, 20, 5}));
    // The spawn timer is not carried over: the loaded emitter starts with no time passed and no
    // delay chosen.
    EXPECT_EQ(emitter->SpawnTimePassedMs(), 0);
    EXPECT_EQ(emitter->CurrentSpawnDelayMs(), 0);

    const auto particles = Particles(*emitter);
    ASSERT_EQ(particles.size(), 1u);
    NParticle& p = *particles[0];
    EXPECT_EQ(p.time_passed_ms, 300);
    EXPECT_EQ(p.lifetime_ms, copy.lifetime_ms);
    EXPECT_EQ(p.velocity, (Vec3{1, 2, 3}));
    EXPECT_EQ(p.acceleration, copy.acceleration);
    EXPECT_EQ(p.zoom_start, copy.zoom_start);
    EXPECT_EQ(p.rotation_end, copy.rotation_end);
    EXPECT_EQ(p.colour_start, copy.colour_start);
    EXPECT_EQ(p.colour_end, (Colour{0, 0, 255, 0}));
    // The particle goes on from its saved age and does not start again at 0.
    runner->StepFrames(1);
    EXPECT_EQ(p.time_passed_ms, 400);
}

TEST_F(ParticleSaveTest, MissingAndNonFiniteNumbersReadAsZero) {
    struct Case {
        const char* name;
        const char* type;  // the nType of the spoilt element
        // Gets the properties element of the chosen object and changes it in place, before the
        // load reads it.
        std::function<void(pugi::xml_node properties)> spoil;
        std::function<void()> expect;
    };
    const Case cases[] = {
        {"an emitter without count_max", "19", [](pugi::xml_node p) { p.remove_attribute("count_max"); },
         [] { EXPECT_EQ(Loaded()->GetState().count_max, 0); }},
        {"an emitter's infinite lifetime", "19",
         [](pugi::xml_node p) { p.attribute("lifetime_max_ms").set_value("inf"); },
         [] { EXPECT_EQ(Loaded()->GetState().lifetime_max_ms, 0); }},
        {"an emitter's acceleration of no number", "19",
         [](pugi::xml_node p) { p.child("acceleration").attribute("y").set_value("nan"); },
         [] {
             EXPECT_EQ(Loaded()->GetState().acceleration, (Vec3{0, 0, 0}));
         }},
        {"an emitter without an acceleration element", "19", [](pugi::xml_node p) { p.remove_child("acceleration"); },
         [] {
             EXPECT_EQ(Loaded()->GetState().acceleration, (Vec3{0, 0, 0}));
         }},
        {"a particle's age of no number", "18",
         [](pugi::xml_node p) { p.attribute("time_passed_ms").set_value("nan"); },
         [] { EXPECT_EQ(Particles(*Loaded()).at(0)->time_passed_ms, 0); }},
        {"a particle without a lifetime dies at its first update", "18",
         [](pugi::xml_node p) { p.remove_attribute("lifetime_ms"); },
         [] { EXPECT_EQ(Particles(*Loaded()).at(0)->lifetime_ms, 0); }},
        {"a particle's velocity of no number", "18",
         [](pugi::xml_node p) { p.child("velocity").attribute("x").set_value("-inf"); },
         [] {
             // Zero replaces the bad component alone: x was -inf and becomes 0, while y and z keep
             // their 2 and 3.
             EXPECT_EQ(Particles(*Loaded()).at(0)->velocity, (Vec3{0, 2, 3}));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        saved.reset();
        // Runs the script again for each case, because the load in the case before replaced the
        // scene and its document was spoilt. The returned particle is not needed here.
        SavedAt300();
        c.spoil(SavedObj(c.type).child("properties"));
        ASSERT_TRUE(CObjMgr::GetInstance().CreateFromData(saved));
        // The expectations dereference Loaded without a check, so the emitter must be there first.
        ASSERT_TRUE(Loaded());
        c.expect();
    }
}

}  // namespace
}  // namespace tdl::test
