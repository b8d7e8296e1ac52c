/*
 * Draws one glyph as a textured quad and gives the matrix that places it, which the batched draw
 * uses too. PictureOrigin finds the picture's corner, and QuadOf scales the unit quad from there;
 * Render builds the same two matrices itself because the mask needs the unscaled one. A draw
 * happens only when the paint is visible, the program exists, the mask loads and the picture has a
 * page texture. The blend mode and the draw count are settled whichever of the last three fails.
 */
#include "88.Managers/BufferMgr/CFaceBufferImpl.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/vec4.hpp>

#include "88.Managers/BufferMgr/GlmColour.h"
#include "88.Managers/BufferMgr/GlmMatrix.h"
#include "88.Managers/BufferMgr/GlyphMask.h"
#include "88.Managers/BufferMgr/GlyphPaint.h"
#include "88.Managers/RenderMgr/GLState/GLState.h"
#include "88.Managers/RenderMgr/GLState/RendererStatus.h"
#include "88.Managers/ResourceMgrs/FontMgr/Glyph.h"
#include "88.Managers/ResourceMgrs/ShaderMgr/ShaderMgr.h"
#include "88.Managers/ResourceMgrs/ShaderMgr/Shaders/Glyph/NShader_GlyphImpl.h"
#include "90.Utility/Check/FailedCheck.h"
#include "Platform/Gl/Mesh.h"
#include "Platform/Gl/Texture2D.h"

namespace tdl {

namespace {

constexpr int kFloatsPerVertex = 5;
constexpr int kPositionFloats = 3;
constexpr int kTexCoordFloats = 2;
// Position (x, y, z) and texture coordinates (u, v), as a triangle strip.
constexpr float kQuad[] = {0, 0, 0, 0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 1, 1, 0, 1, 1};
// The colour of glyph outlines in the bounding-box display.
constexpr CoreMath::Colour kWireframeColour{225, 225, 0, 255};

}  // namespace

CFaceBufferImpl::CFaceBufferImpl() {
    // Each vertex is five floats: the position at float 0 and the texture coordinates at float 3,
    // right behind it.
    static constexpr platform::gl::Mesh::Attribute kAttributes[] = {
        {NShader_SpriteImpl::kPositionLocation, kPositionFloats, 0},
        {NShader_SpriteImpl::kTextureCoordinatesLocation, kTexCoordFloats, kPositionFloats}};
    mesh = std::make_shared<platform::gl::Mesh>(platform::gl::Mesh::Create(
        kQuad, kFloatsPerVertex, kAttributes, platform::gl::VertexArray::Primitive::triangleStrip));
}

CFaceBufferImpl::~CFaceBufferImpl() = default;

glm::mat4 CFaceBufferImpl::PictureOrigin(const Glyph& glyph, const glm::mat4& transformation, const GlyphPaint& paint) {
    // With a thickness of 2 and a border of 1 the picture starts at (-3, -3) in the character's
    // own space, since the translation applies before the given transformation.
    const auto shift = static_cast<float>(paint.thickness + glyph.border);
    return glm::translate(transformation, glm::vec3(-shift, -shift, 0.f));
}

glm::mat4 CFaceBufferImpl::QuadOf(const Glyph& glyph, const glm::mat4& transformation, const GlyphPaint& paint) {
    // The scale applies to the unit quad first and the shift after it, so the shift is not
    // multiplied by the size. For a picture of 10 by 12 with a shift of 3, the corner (1, 1) lands
    // at (7, 9).
    return glm::scale(PictureOrigin(glyph, transformation, paint),
                      glm::vec3(static_cast<float>(glyph.texturePixelRect.width),
                                static_cast<float>(glyph.texturePixelRect.height), 1.f));
}

void CFaceBufferImpl::Render(const GlyphMask& mask, const Glyph& glyph, const glm::mat4& transformation,
                             const GlyphPaint& paint) const {
    if (!glyph.texture) return;
    const glm::vec2 size(static_cast<float>(glyph.texturePixelRect.width),
                         static_cast<float>(glyph.texturePixelRect.height));
    // The mask stage places each texel at its picture coordinate through the picture's
    // origin, where the quad puts it too.
    const glm::mat4 origin = PictureOrigin(glyph, transformation, paint);
    const glm::mat4 quad = glm::scale(origin, glm::vec3(size, 1.f));
    // Only the alpha of colour0 decides; a visible colour1 alone draws nothing.
    if (paint.colour0.a > 0) {
        CheckRendererStatus(__FILE__, __LINE__);
        CGLState::SetBlendMode(BlendAlpha);
        NShader_GlyphImpl* program = CShaderMgr::GetInstance().GlyphProgram();
        // The order matters: the program must be there before the mask loads its values into it,
        // and the mask must be held before it is loaded.
        if (program && TDL_CHECK_AS(mask.Held(), "parent_state.HasComponent<CMask>()") &&
            mask.Load(*program, size, origin)) {
            if (const platform::gl::Texture2D* texture = glyph.texture->getTextureToRender()) {
                const CoreMath::Rect<float> region = glyph.texture->PageUv();
                program->bindTexture(*texture);
                program->SetFontRegion(glm::vec4(region.left, region.top, region.width, region.height));
                program->SetColour1(ToUnitColour(paint.colour1));
                program->SetColour0Stop(paint.colour0_stop);
                program->SetColour(ToUnitColour(paint.colour0));
                program->SetTransformationProjectionMatrix(quad);
                mesh->Draw();
            }
        }
        // The render manager's default blend mode. The glyph counts one draw call, also when
        // its mask left nothing to draw.
        CGLState::SetBlendMode(BlendAlpha);
        CGLState::CountDraws();
        CheckRendererStatus(__FILE__, __LINE__);
    }
    if (CGLState::Exists()) {
        // The half unit is applied before the quad's scale, so it moves the outline by half the
        // picture, to the quad's middle: 5 units right for a picture 10 wide.
        CGLState::GetInstance().RenderWireframe(ToMatrix4(glm::translate(quad, glm::vec3(0.5f, 0.5f, 0.f))),
                                                kWireframeColour, false);
    }
}

}  // namespace tdl
