#pragma once

#include <glm/glm.hpp>

#include <algorithm>
#include <chrono>
#include <utility>
#include <vector>

#include "88.Managers/BufferMgr/CSpriteBufferImpl.h"
#include "88.Managers/RenderMgr/RenderMgr.h"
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
        CRenderMgr::SetBlendMode(BlendAlpha);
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

// The engine and the baseline take turns of a few frames, so that a change in the machine's
// load weighs on both alike; each side's figure is the mean frame of its fastest turn, the GL
// work finished. Answers (engine ms, baseline ms).
template <class EngineFrame, class BareFrame>
std::pair<double, double> FastestTurns(test::GlContext& gl, int turns, int framesPerTurn, EngineFrame engineFrame,
                                       BareFrame bareFrame) {
    const auto msPerFrame = [&](auto& frame) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < framesPerTurn; ++i) frame();
        FinishGl(gl);
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() /
               framesPerTurn;
    };
    double engineMs = 0.0;
    double bareMs = 0.0;
    for (int turn = 0; turn < turns; ++turn) {
        const double engine = msPerFrame(engineFrame);
        const double bare = msPerFrame(bareFrame);
        engineMs = turn == 0 ? engine : std::min(engineMs, engine);
        bareMs = turn == 0 ? bare : std::min(bareMs, bare);
    }
    return {engineMs, bareMs};
}

}  // namespace tdl::bench
