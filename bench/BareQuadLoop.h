#pragma once

#include <glm/glm.hpp>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <utility>
#include <vector>

#include "88.Managers/BufferMgr/CSpriteBufferImpl.h"
#include "88.Managers/RenderMgr/GLState/GLState.h"
#include "88.Managers/ResourceMgrs/ShaderMgr/ShaderMgr.h"
#include "88.Managers/ResourceMgrs/ShaderMgr/Shaders/SpriteAnimation/NShader_SpriteAnimationImpl.h"
#include "88.Managers/ResourceMgrs/TextureMgr/Texture.h"
#include "Platform/Gl/Mesh.h"
#include "Platform/Gl/RenderState.h"
#include "support/GlContext.h"

namespace tdl::bench {

// The baseline of the sprite benches: the draws the sprite buffer makes for plain pictures,
// written by hand with the same program (one picture, no rule image, no mask), one texture,
// the shared unit quad and, per quad, only its matrix and colour.
class BareQuadLoop {
public:
    BareQuadLoop(const std::shared_ptr<Texture>& texture, std::vector<glm::mat4> matrices)
        : _program(CShaderMgr::GetInstance().SpriteAnimationProgram(NShader_SpriteAnimationImpl::Stages::pictureOnly)),
          _quad(CBufferMgr::GetInstance().GetSpriteBufferImpl(1, 1)),
          _texture(texture),
          _matrices(std::move(matrices)) {}

    void DrawFrame() const {
        platform::gl::ClearBound(0, 0, 0, 0);
        CGLState::SetBlendMode(BlendAlpha);
        _program->bindTexture(*_texture->getTextureToRender());
        _program->SetTextureMatrices(glm::mat3(1.f), glm::mat3(1.f));
        _program->SetTimePassedFraction(0.f);
        for (const glm::mat4& matrix : _matrices) {
            _program->SetColour(glm::vec4(1.f));
            _program->SetTransformationProjectionMatrix(matrix);
            _quad->Mesh().Draw();
        }
    }

    std::size_t Count() const { return _matrices.size(); }

private:
    NShader_SpriteAnimationImpl* _program;
    std::shared_ptr<CSpriteBufferImpl> _quad;
    std::shared_ptr<Texture> _texture;
    std::vector<glm::mat4> _matrices;
};

// Waits for the GL work of the frames to end.
inline void FinishGl(test::GlContext& gl) { (void)gl.ReadPixels(); }

// Each side's mean frame in its fastest turn: by the clock, and in the process's CPU time
// (every thread, the GL driver's included), which other programs' load sways less.
struct TurnTimes {
    double engineMs = 0.0;
    double bareMs = 0.0;
    double engineCpuMs = 0.0;
    double bareCpuMs = 0.0;
};

// The engine and the baseline take turns of a few frames, so that a change in the machine's
// load weighs on both alike; each side's figure is the mean frame of its fastest turn, the GL
// work finished.
template <class EngineFrame, class BareFrame>
TurnTimes FastestTurns(test::GlContext& gl, int turns, int framesPerTurn, EngineFrame engineFrame,
                       BareFrame bareFrame) {
    const auto msPerFrame = [&](auto& frame) {
        const auto start = std::chrono::steady_clock::now();
        const std::clock_t cpuStart = std::clock();
        for (int i = 0; i < framesPerTurn; ++i) frame();
        FinishGl(gl);
        const double cpuMs = 1000.0 * static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        return std::pair(ms / framesPerTurn, cpuMs / framesPerTurn);
    };
    TurnTimes best;
    for (int turn = 0; turn < turns; ++turn) {
        const auto [engine, engineCpu] = msPerFrame(engineFrame);
        const auto [bare, bareCpu] = msPerFrame(bareFrame);
        best.engineMs = turn == 0 ? engine : std::min(best.engineMs, engine);
        best.bareMs = turn == 0 ? bare : std::min(best.bareMs, bare);
        best.engineCpuMs = turn == 0 ? engineCpu : std::min(best.engineCpuMs, engineCpu);
        best.bareCpuMs = turn == 0 ? bareCpu : std::min(best.bareCpuMs, bareCpu);
    }
    return best;
}

}  // namespace tdl::bench
