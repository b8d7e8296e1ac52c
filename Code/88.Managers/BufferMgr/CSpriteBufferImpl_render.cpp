#include <glm/gtc/matrix_transform.hpp>
#include <glm/mat3x3.hpp>

#include <algorithm>
#include <array>

#include "00.Core/CoreHelper.h"
#include "00.Core/VNState/SysVars.h"
#include "88.Managers/BufferMgr/BufferMgr.h"
#include "88.Managers/BufferMgr/CSpriteBufferImpl.h"
#include "88.Managers/BufferMgr/GlmMatrix.h"
#include "88.Managers/BufferMgr/PassShader.h"
#include "88.Managers/BufferMgr/RenderResource.h"
#include "88.Managers/BufferMgr/SpriteDraw.h"
#include "88.Managers/BufferMgr/SpriteSource.h"
#include "88.Managers/RenderMgr/GLState/GLState.h"
#include "88.Managers/RenderMgr/GLState/RendererStatus.h"
#include "88.Managers/ResourceMgrs/ShaderMgr/ShaderMgr.h"
#include "88.Managers/ResourceMgrs/ShaderMgr/Shaders/SpriteAnimation/NShader_SpriteAnimationImpl.h"
#include "88.Managers/ResourceMgrs/TextureMgr/Texture.h"
#include "90.Utility/Check/FailedCheck.h"
#include "Platform/Gl/ClearFramebuffer.h"
#include "Platform/Gl/FramebufferRestore.h"
#include "Platform/Gl/Mesh.h"
#include "Platform/Gl/Texture2D.h"

namespace tdl {

namespace {

// The frame's region of its texture: quad coordinate (u, v) samples offset + (u, v) × size.
glm::mat3 RegionMatrix(const CoreMath::Rect<float>& region) {
    glm::mat3 matrix(1.f);
    matrix[0][0] = region.width;
    matrix[1][1] = region.height;
    matrix[2][0] = region.left;
    matrix[2][1] = region.top;
    return matrix;
}

// One program of a pass drawn over the quad with `texture` as the object's picture.
void DrawPass(const platform::gl::Mesh& mesh, const SpritePass& pass, const glm::mat4& matrix, const glm::vec4& colour,
              const platform::gl::Texture2D& texture) {
    if (pass.shader) pass.shader->UpdateShaderVars();
    pass.program->SetColour(colour);
    pass.program->SetTransformationProjectionMatrix(matrix);
    pass.program->bindTexture(texture);
    if (pass.shader) pass.shader->BindTextures();
    mesh.Draw();
}

// The picture-only program that draws the picture in `colour` to the same pixels with the
// least work.
NShader_SpriteAnimationImpl::Stages PictureOnlyStages(const Texture& picture, float fraction, const glm::vec4& colour) {
    using Stages = NShader_SpriteAnimationImpl::Stages;
    const bool untinted = colour == glm::vec4(1.f);
    // The minimum is read after the texture was built: it then covers pixels set since.
    if (picture.MinimumAlpha() >= NShader_SpriteAnimationImpl::kSolidAlphaMin) {
        return untinted ? Stages::solidPictureUntinted : Stages::solidPicture;
    }
    if (fraction == 0.f || fraction == 1.f) return untinted ? Stages::stillPictureUntinted : Stages::stillPicture;
    return untinted ? Stages::pictureOnlyUntinted : Stages::pictureOnly;
}

// The colour of sprite outlines.
constexpr CoreMath::Colour kOutlineColour{0, 255, 0, 255};

}  // namespace

void CSpriteBufferImpl::RenderObject(const SpriteDraw& draw, const std::vector<SpritePass>& passes) const {
    if (draw.onCamera) CGLState::SetDepthTest(false);
    const CoreMath::Vector2<int> size = draw.picture.render_size;
    const glm::mat4 scale =
        glm::scale(glm::mat4(1.f), glm::vec3(static_cast<float>(size.x), static_cast<float>(size.y), 1.f));
    Render(draw, draw.wvp * scale, passes);
    if (draw.onCamera) CGLState::SetDepthTest(CoreHelper::SysVars().use_depth_test.getCurVal(true));
}

void CSpriteBufferImpl::Render(const SpriteDraw& draw, const glm::mat4& matrix,
                               const std::vector<SpritePass>& passes) const {
    if (draw.colour.a > 0.f) {
        if (!TDL_CHECK_AS(draw.source.MaskHeld(),
                          "state.HasComponent<CSpriteAnimationCtrl>() && state.HasComponent<CMask>()")) {
            return;
        }
        Draw(draw, matrix, passes);
    }
    // The bounding-box display's outline, also of a transparent sprite; every sprite passes
    // here each frame, so its matrix is made only while the display is on.
    if (CGLState::Exists() && CGLState::DisplaysBoundingBoxes()) {
        const glm::mat4 outline =
            glm::scale(glm::translate(matrix, glm::vec3(0.5f, 0.5f, 0.f)), glm::vec3(width, height, 0.f));
        CGLState::GetInstance().RenderWireframe(ToMatrix4(outline), kOutlineColour, false);
    }
}

void CSpriteBufferImpl::Draw(const SpriteDraw& draw, const glm::mat4& matrix,
                             const std::vector<SpritePass>& passes) const {
    const TextureInfo& picture = draw.picture;
    CheckRendererStatus(__FILE__, __LINE__);
    CGLState::SetBlendMode(draw.blend);
    if (passes.empty()) {
        DrawDefault(draw, matrix);
    } else if (const platform::gl::Texture2D* texture = picture.texture->getTextureToRender(); !texture) {
        // Nothing to draw from.
    } else if (passes.size() == 1) {
        // One object shader draws the whole texture, not the frame's region.
        DrawPass(*mesh, passes.front(), matrix, draw.colour, *texture);
    } else {
        DrawChained(*texture, picture.texture->getTextureSize(), matrix, draw.colour, passes);
    }
    // The render manager's default blend mode. The sprite counts one draw call, also when
    // its mask or a missing picture left nothing to draw.
    CGLState::SetBlendMode(BlendAlpha);
    CGLState::CountDraws();
    CheckRendererStatus(__FILE__, __LINE__);
}

void CSpriteBufferImpl::DrawDefault(const SpriteDraw& draw, const glm::mat4& matrix) const {
    using Stages = NShader_SpriteAnimationImpl::Stages;
    CShaderMgr& shaders = CShaderMgr::GetInstance();
    NShader_SpriteAnimationImpl* all = shaders.SpriteAnimationProgram(Stages::all);
    SpriteSource& source = draw.source;
    const bool masked = source.MaskClips();
    if (!all || (masked && !source.LoadMask(*all))) return;
    const auto next = source.NextPicture();
    if (!next) return;
    const TextureInfo& current = draw.picture;
    const platform::gl::Texture2D* first = current.texture->getTextureToRender();
    const platform::gl::Texture2D* second = next->texture->getTextureToRender();
    if (!first || !second) return;
    const auto rule = source.RuleImage();
    const platform::gl::Texture2D* ruleTexture = rule ? rule->getTextureToRender() : nullptr;
    // A sprite that blends its picture with itself, with neither rule image nor mask, draws
    // the same through the program without those stages, at less cost per pixel.
    const bool pictureOnly =
        !masked && !ruleTexture && first == second && next->texture_region == current.texture_region;
    const float fraction = source.TimePassedFraction();
    const glm::vec4& colour = draw.colour;
    NShader_SpriteAnimationImpl* program =
        pictureOnly ? shaders.SpriteAnimationProgram(PictureOnlyStages(*current.texture, fraction, colour)) : all;
    if (!program) return;
    if (!pictureOnly) {
        if (!masked) all->Mask().SetMode(all->GlProgram(), MaskLocations::kNoMask);
        program->bindNextTexture(*second);
        program->bindAlphaTransitionTexture(ruleTexture);
    }
    program->bindTexture(*first);
    program->SetTextureMatrices(RegionMatrix(current.texture_region), RegionMatrix(next->texture_region));
    program->SetTimePassedFraction(fraction);
    program->SetColour(colour);
    program->SetTransformationProjectionMatrix(matrix);
    mesh->Draw();
}

void CSpriteBufferImpl::DrawChained(const platform::gl::Texture2D& source, CoreMath::Vector2<int> size,
                                    const glm::mat4& matrix, const glm::vec4& colour,
                                    const std::vector<SpritePass>& passes) const {
    const auto targets = CBufferMgr::GetInstance().GetRenderResource(size.x, size.y);
    if (!targets) return;
    // Each intermediate pass covers its whole target upright (the target matrix mirrors x),
    // so the next pass samples all of it with coordinates 0 to 1.
    const auto w = static_cast<float>(size.x);
    const auto h = static_cast<float>(size.y);
    const glm::mat4 fill = targets->transformationProjectionMatrix *
                           glm::translate(glm::mat4(1.f), glm::vec3(w, 0.f, 0.f)) *
                           glm::scale(glm::mat4(1.f), glm::vec3(-w, h, 1.f));
    {
        const platform::gl::FramebufferRestore sceneTarget;
        for (std::size_t i = passes.size() - 1; i >= 1; --i) {
            targets->framebuffers[i % 2]->Bind();
            platform::gl::ClearFramebuffer(1.f, 1.f, 1.f, 0.f);
            const platform::gl::Texture2D& input = i == passes.size() - 1 ? source : *targets->textures[(i + 1) % 2];
            DrawPass(*mesh, passes[i], fill, colour, input);
        }
        CheckRendererStatus(__FILE__, __LINE__);
    }
    DrawPass(*mesh, passes.front(), matrix, colour, *targets->textures[1]);
}

}  // namespace tdl
