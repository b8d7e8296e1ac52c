#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "80.Obj/Particle/NParticle.h"
#include "80.Obj/Particle/NParticleMaker.h"
#include "81.Components/Node/CNode.h"
#include "87.CmdHandlers/ImageCommandTest.h"
#include "88.Managers/ObjMgr/ObjMgr.h"
#include "89.Misc/HelperRandom.h"

namespace tdl::test {

// Emitters on the image commands' project, with frames of a chosen length and a seeded
// random generator.
class ParticleTest : public ImageCommandTest {
protected:
    static constexpr std::uint32_t kSeed = 7;
    static constexpr int kLifetimeMs = 100000;

    void SetUp() override {
        ImageCommandTest::SetUp();
        NHelper::seedRandomGenerators(kSeed);
    }

    // An emitter of a.png at the origin, lifetimes of 100 s, tuned and then added to the
    // scene (which makes its first spawn attempt).
    static NParticleMaker& Emitter(const tstring& name, int count_max,
                                   const std::function<void(sParticleMaker&)>& tune = {}) {
        const auto made = NParticleMaker::Create(name, L"a.png", 0, 0, 0, kLifetimeMs, kLifetimeMs, count_max);
        EXPECT_TRUE(made);
        if (tune) tune(made->GetState(NStateGetMethod::PUSH));
        EXPECT_TRUE(CObjMgr::GetInstance().AddToEntities(made));
        return *made;
    }

    // The emitter's particles that are alive.
    static std::vector<std::shared_ptr<NParticle>> Particles(NObj& emitter) {
        std::vector<std::shared_ptr<NParticle>> alive;
        for (const auto& child : emitter.GetAbstractState().GetComponent<CNode>().GetChildren()) {
            auto particle = std::dynamic_pointer_cast<NParticle>(child);
            if (particle && particle->getRunState() == NRunState::alive) alive.push_back(std::move(particle));
        }
        return alive;
    }
};

}  // namespace tdl::test
