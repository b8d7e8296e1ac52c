// 10,000 live particles updated and drawn each frame through the engine's frame step and
// render step, against a bare loop that draws the same 10,000 textured 4 x 4 quads with
// the same texture and program into the same 640 x 480 target, one draw each, in the same
// run. The GL work is finished before the clock stops. The two take turns of a few frames;
// prints each one's fastest turn and the engine's time over the loop's (the target is at
// most 2).
//
//   ParticleFrame_bench
//
// Build it in a release tree for figures worth quoting.

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

#include "80.Obj/Particle/NParticle.h"
#include "80.Obj/Particle/NParticleMaker.h"
#include "81.Components/Node/CNode.h"
#include "81.Components/SpriteAnimation/CSpriteAnimationCtrl.h"
#include "81.Components/Transform/CTransform.h"
#include "88.Managers/BufferMgr/BufferMgr.h"
#include "88.Managers/CameraMgr/CameraMgr.h"
#include "88.Managers/ObjMgr/ObjMgr.h"
#include "88.Managers/RenderMgr/RenderMgr.h"
#include "88.Managers/ResourceMgrs/TextureMgr/Texture.h"
#include "89.Misc/HelperRandom.h"
#include "BareQuadLoop.h"
#include "support/GlContext.h"
#include "support/ImageFiles.h"
#include "support/ScriptRunner.h"
#include "support/TempProject.h"

namespace {

using namespace tdl;

constexpr int kParticles = 10000;
constexpr int kTurns = 5;
constexpr int kFramesPerTurn = 4;
constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kSize = 4;
constexpr double kFrameMs = 1000.0;  // one spawn attempt per millisecond fills the emitter fast
constexpr int kLongLifeMs = 99999999;
constexpr double kMsPerSecond = 1000.0;
constexpr double kMsPerNs = 1e-6;

double ThreadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * kMsPerSecond + static_cast<double>(now.tv_nsec) * kMsPerNs;
}

}  // namespace

int main() {
    auto* gl = test::GlContext::Shared();
    if (!gl) {
        std::printf("no GL context: %s\n", test::GlContext::WhyUnavailable().c_str());
        return 1;
    }
    test::TempProject project;
    project.Write("Data/Images/dot.png",
                  test::Png8(kSize, kSize, 4, std::vector<std::uint8_t>(kSize * kSize * 4, 200)));
    test::ScriptRunner::Options options;
    options.frameMs = kFrameMs;
    project.Write("Data/Scripts/main.txt", "");
    test::ScriptRunner runner(project, options);
    // Objects are stepped while a main script runs.
    if (!runner.Start(L"main.txt")) {
        std::printf("the main script did not start\n");
        return 1;
    }
    gl->UseWindowTarget(kWidth, kHeight);
    CCameraMgr::GetInstance().setBackbufferSize({kWidth, kHeight});
    CCameraMgr::GetInstance().UpdateMatrices();
    NHelper::seedRandomGenerators(1);

    const auto emitter = NParticleMaker::Create(L"fx", L"dot.png", 0, 0, 0, kLongLifeMs, kLongLifeMs, kParticles);
    sParticleMaker& state = emitter->GetState(NStateGetMethod::PUSH);
    state.spawn_delay_min_ms = state.spawn_delay_max_ms = 1;
    state.pos_range_max = {kWidth - kSize, kHeight - kSize, 0};
    CObjMgr::GetInstance().AddToEntities(emitter);
    while (emitter->GetState().GetComponent<CNode>().GetChildren().size() < kParticles) runner.StepFrames(1);
    runner.Render();  // builds the programs, quads and the GL texture
    bench::FinishGl(*gl);

    // The update step alone, on the core thread's own CPU clock (the GL driver's threads
    // draw the last frame meanwhile): its fastest frame.
    double updateMs = 0.0;
    double updateCpuMs = 0.0;
    bool updateTimed = false;
    const auto engineFrame = [&] {
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = ThreadCpuMs();
        runner.StepFrames(1);
        const double cpu = ThreadCpuMs() - cpuStart;
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        updateMs = updateTimed ? std::min(updateMs, ms) : ms;
        updateCpuMs = updateTimed ? std::min(updateCpuMs, cpu) : cpu;
        updateTimed = true;
        runner.Render();
    };

    // The same draws by hand, per particle only its matrix and colour.
    const glm::mat4 pixels = glm::ortho(0.f, float(kWidth), float(kHeight), 0.f, -1000.f, 1000.f);
    std::vector<glm::mat4> matrices;
    for (const auto& child : emitter->GetState().GetComponent<CNode>().GetChildren()) {
        const auto xy = child->GetAbstractState().GetComponent<CTransform>().GetXY();
        matrices.push_back(
            glm::scale(glm::translate(pixels, glm::vec3(xy.x, xy.y, 0.f)), glm::vec3(kSize, kSize, 1.f)));
    }
    const bench::BareQuadLoop bare(state.GetComponent<CSpriteAnimationCtrl>().GetCurrentTextureInfo()->texture,
                                   std::move(matrices));
    const bench::TurnTimes times =
        bench::FastestTurns(*gl, kTurns, kFramesPerTurn, engineFrame, [&] { bare.DrawFrame(); });

    std::printf("%zu live particles of %d x %d pixels, %d turns of %d frames each (the fastest counts)\n", bare.Count(),
                kSize, kSize, kTurns, kFramesPerTurn);
    std::printf("engine update + render: %.2f ms a frame (CPU %.2f ms)\n", times.engineMs, times.engineCpuMs);
    std::printf("bare GLES 3 loop:       %.2f ms a frame (CPU %.2f ms)\n", times.bareMs, times.bareCpuMs);
    std::printf("ratio: %.2f (CPU %.2f)\n", times.engineMs / times.bareMs, times.engineCpuMs / times.bareCpuMs);
    std::printf("of the engine's frame, the update step: %.2f ms (its thread's CPU %.2f ms), fastest frame\n", updateMs,
                updateCpuMs);
    return 0;
}
