#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "81.Components/Colour/CColour.h"
#include "81.Components/Transform/CTransform.h"
#include "87.CmdHandlers/ParticleTest.h"
#include "support/ReferenceEntries.h"

// The ways to stop an emitter that the `particleMaker` entry of docs/commands.md gives, and
// what `delayedDestroy` does to the particles still alive, played as a script writes them:
// an emitter that has spawned for a second, then the lines, in frames of 100 ms.

namespace tdl::test {
namespace {

constexpr double kFrameMs = 100.0;
constexpr int kFramesToStop = 30;

class ParticleStopTest : public ParticleTest {
protected:
    void SetUp() override {
        ParticleTest::SetUp();
        Image("flake.png", 4, 4, kBlue);
    }

    // The emitter `snow` spawning a particle every 100 ms, each falling for 5 to 6 s, and
    // after a second the lines: the particles alive then.
    std::vector<std::shared_ptr<NParticle>> StopAfterASecond(const std::string& lines) {
        runner.reset();
        ScriptRunner::Options options;
        options.frameMs = kFrameMs;
        StartMain("particleMaker snow flake.png 640 -20 50 5000 6000 80\nspawnDelayRange snow 100 100\n"
                  "velocityRange snow 0 60 0 0 60 0\nwait 1000\n" +
                      lines + "datavar stopped = 1\n",
                  options);
        for (int i = 0; i < kFramesToStop && runner->Var(L"stopped") != L"1"; ++i) runner->StepFrames(1);
        EXPECT_EQ(runner->Var(L"stopped"), L"1");
        return Particles(*getObjWithName(L"snow"));
    }
};

bool AllAlive(const std::vector<std::shared_ptr<NParticle>>& particles) {
    for (const auto& p : particles) {
        if (p->getRunState() != NRunState::alive) return false;
    }
    return true;
}

bool NoneAlive(const std::vector<std::shared_ptr<NParticle>>& particles) {
    for (const auto& p : particles) {
        if (p->getRunState() == NRunState::alive) return false;
    }
    return true;
}

TEST_F(ParticleStopTest, EachWayTheReferenceGivesStopsTheEmitterAsItSays) {
    const std::string entry = ReferenceEntry("particleMaker");
    ASSERT_FALSE(entry.empty());
    enum class Then : std::uint8_t { gone, lingering, hidden, frozen };
    struct Case {
        const char* name;
        std::vector<std::string> lines;  // each as the entry writes it
        int afterMs;
        Then then;
    } const cases[] = {
        {"a fade-out ends it with its particles", {"fadeout snow 1000"}, 1200, Then::gone},
        {"a negative delay lets the particles live on",
         {"spawnDelayRange snow -1 -1", "delayedDestroy snow 6000"},
         2000,
         Then::lingering},
        {"alpha 0 hides them", {"alpha snow 0"}, 1000, Then::hidden},
        {"pause freezes them", {"pause snow"}, 1000, Then::frozen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string script;
        for (const std::string& line : c.lines) {
            EXPECT_NE(entry.find("`" + line + "`"), std::string::npos) << line;
            script += line + "\n";
        }
        const std::vector<std::shared_ptr<NParticle>> out = StopAfterASecond(script);
        ASSERT_GE(out.size(), 9u);
        // The first particle is spawned as the emitter is made, before its speed is set.
        const std::shared_ptr<NParticle>& falling = out.back();
        const CoreMath::Vector2<float> at = falling->GetComponent<CTransform>().GetXY();
        runner->StepFrames(static_cast<int>(c.afterMs / kFrameMs));
        const std::shared_ptr<NObj> snow = getObjWithName(L"snow");
        if (c.then == Then::gone) {
            EXPECT_EQ(snow, nullptr);
            EXPECT_TRUE(NoneAlive(out));
            continue;
        }
        ASSERT_NE(snow, nullptr);
        EXPECT_TRUE(AllAlive(out)) << "the particles that were out live on";
        EXPECT_LE(Particles(*snow).size(), out.size() + 1) << "no new particle but one within the old delay";
        switch (c.then) {
            case Then::lingering:
                EXPECT_NE(falling->GetComponent<CTransform>().GetXY(), at) << "they move";
                // Past the longest life the emitter goes, empty.
                runner->StepFrames(static_cast<int>(4200 / kFrameMs));
                EXPECT_EQ(getObjWithName(L"snow"), nullptr);
                break;
            case Then::hidden:
                EXPECT_EQ(falling->GetComponent<CColour>().GetColourWorld().a, 0.f);
                break;
            case Then::frozen:
                EXPECT_EQ(falling->GetComponent<CTransform>().GetXY(), at);
                break;
            case Then::gone:
                break;
        }
    }
}

TEST_F(ParticleStopTest, DelayedDestroyTakesTheParticlesStillAliveWithTheEmitter) {
    ASSERT_NE(ReferenceEntry("delayedDestroy").find("particles still alive vanish where they are"), std::string::npos);
    const std::vector<std::shared_ptr<NParticle>> out = StopAfterASecond("delayedDestroy snow 2000\n");
    ASSERT_FALSE(out.empty());
    runner->StepFrames(static_cast<int>(1800 / kFrameMs));
    EXPECT_TRUE(AllAlive(out));
    runner->StepFrames(static_cast<int>(400 / kFrameMs));
    EXPECT_EQ(getObjWithName(L"snow"), nullptr);
    EXPECT_TRUE(NoneAlive(out)) << "none had lived out its five seconds";
}

}  // namespace
}  // namespace tdl::test
