#include "88.Managers/BufferMgr/CGlyphBatchImpl.h"

#include <glm/vec4.hpp>

#include "88.Managers/BufferMgr/CFaceBufferImpl.h"
#include "88.Managers/BufferMgr/GlmColour.h"
#include "88.Managers/BufferMgr/GlyphMask.h"
#include "88.Managers/BufferMgr/GlyphQuad.h"
#include "88.Managers/RenderMgr/GLState/GLState.h"
#include "88.Managers/RenderMgr/GLState/RendererStatus.h"
#include "88.Managers/ResourceMgrs/FontMgr/Glyph.h"
#include "88.Managers/ResourceMgrs/ShaderMgr/ShaderMgr.h"
#include "88.Managers/ResourceMgrs/ShaderMgr/Shaders/Glyph/NShader_GlyphBatchImpl.h"
#include "Platform/Gl/QuadStream.h"
#include "Platform/Gl/Texture2D.h"

namespace tdl {

namespace {

using Program = NShader_GlyphBatchImpl;

// Position (x, y, z, w in clip space), corner of the picture (u, v), the picture's region of
// its page (left, top, width, height), colour0's stop, colour0 and colour1 (r, g, b, a).
constexpr int kFloatsPerVertex = 19;
constexpr std::size_t kVerticesPerQuad = 4;
constexpr platform::gl::QuadStream::Attribute kAttributes[] = {
    {Program::kPositionLocation, 4, 0}, {Program::kTextureCoordinatesLocation, 2, 4},
    {Program::kRegionLocation, 4, 6},   {Program::kColour0StopLocation, 1, 10},
    {Program::kColour0Location, 4, 11}, {Program::kColour1Location, 4, 15},
};

// What the four corners of one glyph's quad share, worked out once for them.
struct QuadLook {
    CoreMath::Rect<float> region;
    float colour0Stop;
    glm::vec4 colour0;
    glm::vec4 colour1;
};

void PushVertex(std::vector<float>& vertices, const glm::vec4& position, float u, float v, const QuadLook& look) {
    const CoreMath::Rect<float>& region = look.region;
    const glm::vec4& colour0 = look.colour0;
    const glm::vec4& colour1 = look.colour1;
    vertices.insert(vertices.end(), {position.x, position.y, position.z, position.w, u, v, region.left, region.top,
                                     region.width, region.height, look.colour0Stop, colour0.r, colour0.g, colour0.b,
                                     colour0.a, colour1.r, colour1.g, colour1.b, colour1.a});
}

}  // namespace

CGlyphBatchImpl::CGlyphBatchImpl(std::shared_ptr<CFaceBufferImpl> single)
    : _single(std::move(single)),
      _stream(
          std::make_unique<platform::gl::QuadStream>(platform::gl::QuadStream::Create(kFloatsPerVertex, kAttributes))) {
}

CGlyphBatchImpl::~CGlyphBatchImpl() = default;

void CGlyphBatchImpl::Render(const GlyphMask& mask, std::span<const GlyphQuad> quads) {
    if (quads.empty()) return;
    // The glyph program's mask stage clips, the batch has none; a text without a mask goes
    // there too, to fail its check.
    if (!mask.Held() || mask.Clips() || (CGLState::Exists() && CGLState::DisplaysBoundingBoxes())) {
        for (const GlyphQuad& quad : quads) _single->Render(mask, *quad.glyph, quad.transformation, quad.paint);
        return;
    }
    const Program* program = CShaderMgr::GetInstance().GlyphBatchProgram();
    if (!program) return;
    // The draw calls counted are the glyphs', as one at a time: the frame's count does not
    // depend on how the glyphs share pages.
    CGLState::CountDraws(Collect(quads));
    if (_runs.empty()) return;
    CheckRendererStatus(__FILE__, __LINE__);
    CGLState::SetBlendMode(BlendAlpha);
    program->Use();
    _stream->SetQuads(_vertices);
    for (const Run& run : _runs) {
        run.page->Bind(Program::kFontUnit);
        _stream->Draw(run.first, run.count);
    }
    CheckRendererStatus(__FILE__, __LINE__);
}

std::size_t CGlyphBatchImpl::Collect(std::span<const GlyphQuad> quads) {
    _vertices.clear();
    _runs.clear();
    _vertices.reserve(quads.size() * kVerticesPerQuad * static_cast<std::size_t>(kFloatsPerVertex));
    std::size_t visible = 0;
    int count = 0;
    // Nothing is added to a page while the pass is collected: one look at each page is enough.
    const GlyphTexture* lastPicture = nullptr;
    const platform::gl::Texture2D* page = nullptr;
    for (const GlyphQuad& quad : quads) {
        const Glyph& glyph = *quad.glyph;
        if (!glyph.texture || quad.paint.colour0.a <= 0) continue;
        ++visible;
        if (!lastPicture || !glyph.texture->SharesPageWith(*lastPicture)) {
            page = glyph.texture->getTextureToRender();
            lastPicture = &*glyph.texture;
        }
        if (!page) continue;
        if (_runs.empty() || _runs.back().page != page) _runs.push_back({page, count, 0});
        ++_runs.back().count;
        ++count;
        const glm::mat4 corners = CFaceBufferImpl::QuadOf(glyph, quad.transformation, quad.paint);
        const QuadLook look{glyph.texture->PageUv(), quad.paint.colour0_stop, ToUnitColour(quad.paint.colour0),
                            ToUnitColour(quad.paint.colour1)};
        PushVertex(_vertices, corners[3], 0.f, 0.f, look);
        PushVertex(_vertices, corners[0] + corners[3], 1.f, 0.f, look);
        PushVertex(_vertices, corners[1] + corners[3], 0.f, 1.f, look);
        PushVertex(_vertices, corners[0] + corners[1] + corners[3], 1.f, 1.f, look);
    }
    return visible;
}

}  // namespace tdl
