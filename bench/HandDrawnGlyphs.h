#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "88.Managers/BufferMgr/CFaceBufferImpl.h"
#include "88.Managers/BufferMgr/GlmColour.h"
#include "88.Managers/BufferMgr/GlyphQuad.h"
#include "88.Managers/RenderMgr/GLState/GLState.h"
#include "88.Managers/ResourceMgrs/FontMgr/Glyph.h"
#include "Platform/Gl/Buffer.h"
#include "Platform/Gl/Program.h"
#include "Platform/Gl/Texture2D.h"
#include "Platform/Gl/VertexArray.h"

namespace tdl::bench {

// The floor of redrawing a text: the glyph quads the engine drew (their corners, their regions
// of the atlas page), drawn by the smallest program that can show them, one texture and one
// colour, from one vertex buffer filled beforehand, in one draw. Nothing is laid out, sorted
// or written per frame. The quads the glyph batch leaves out (no picture, no alpha) are left
// out here too. GL thread only; the font that holds the quads' glyphs must outlive it.
class HandDrawnGlyphs {
public:
    // Needs a current context. Nothing, with the reason in `error`, when the quads lie on more
    // than one page or differ in colour (one draw could not show them), or none has a picture.
    static std::optional<HandDrawnGlyphs> Make(std::span<const GlyphQuad> quads, std::string& error) {
        std::vector<float> vertices;
        const platform::gl::Texture2D* page = nullptr;
        glm::vec4 colour(1.f);
        for (const GlyphQuad& quad : quads) {
            const Glyph& glyph = *quad.glyph;
            if (!glyph.texture || quad.paint.colour0.a <= 0) continue;
            const platform::gl::Texture2D* quadPage = glyph.texture->getTextureToRender();
            const glm::vec4 quadColour = ToUnitColour(quad.paint.colour0);
            if (!quadPage || (page && (quadPage != page || quadColour != colour))) {
                error = "the glyphs do not share one atlas page and one colour";
                return std::nullopt;
            }
            page = quadPage;
            colour = quadColour;
            AddQuad(vertices, CFaceBufferImpl::QuadOf(glyph, quad.transformation, quad.paint), glyph.texture->PageUv());
        }
        if (!page) {
            error = "no glyph has a picture";
            return std::nullopt;
        }
        auto program = platform::gl::Program::Build(kVertex, kFragment, kAttributes, error);
        if (!program) return std::nullopt;
        program->SetUniform(program->UniformLocation("page"), static_cast<int>(kPageUnit));
        program->SetUniform(program->UniformLocation("colour"), colour);
        auto buffer = platform::gl::Buffer::Create();
        buffer.SetData(vertices.data(), vertices.size() * sizeof(float), platform::gl::Buffer::Usage::staticDraw);
        auto array = platform::gl::VertexArray::Create();
        constexpr int kStride = kFloatsPerVertex * static_cast<int>(sizeof(float));
        array.SetFloatAttribute(kPositionLocation, buffer, kPositionFloats, kStride, 0);
        array.SetFloatAttribute(kPageUvLocation, buffer, kPageUvFloats, kStride, kPositionFloats * sizeof(float));
        const int count = static_cast<int>(vertices.size()) / kFloatsPerVertex;
        return HandDrawnGlyphs(std::move(*program), std::move(buffer), std::move(array), *page, count);
    }

    // The glyphs over what the target holds, blended as the engine blends text.
    void Draw() const {
        CGLState::SetBlendMode(BlendAlpha);
        _program.Use();
        _page->Bind(kPageUnit);
        _array.Draw(platform::gl::VertexArray::Primitive::triangles, 0, _vertexCount);
    }

private:
    static constexpr unsigned kPositionLocation = 0;
    static constexpr unsigned kPageUvLocation = 1;
    static constexpr int kPositionFloats = 4;
    static constexpr int kPageUvFloats = 2;
    static constexpr int kFloatsPerVertex = kPositionFloats + kPageUvFloats;
    static constexpr unsigned kPageUnit = 0;
    static constexpr platform::gl::Program::AttributeBinding kAttributes[] = {{kPositionLocation, "position"},
                                                                              {kPageUvLocation, "pageUv"}};
    static constexpr const char* kVertex = R"(#version 300 es
in highp vec4 position;
in mediump vec2 pageUv;
out mediump vec2 v_pageUv;
void main() {
    gl_Position = position;
    v_pageUv = pageUv;
}
)";
    static constexpr const char* kFragment = R"(#version 300 es
precision mediump float;
uniform sampler2D page;
uniform vec4 colour;
in vec2 v_pageUv;
out vec4 fragColour;
void main() { fragColour = vec4(colour.rgb, colour.a * texture(page, v_pageUv).r); }
)";

    HandDrawnGlyphs(platform::gl::Program program, platform::gl::Buffer buffer, platform::gl::VertexArray array,
                    const platform::gl::Texture2D& page, int vertexCount)
        : _program(std::move(program)),
          _buffer(std::move(buffer)),
          _array(std::move(array)),
          _page(&page),
          _vertexCount(vertexCount) {}

    // `corners` as the glyph batch takes them: the x edge, the y edge and, last, the top-left
    // corner, all in clip space; `region` the picture's part of the page.
    static void AddQuad(std::vector<float>& vertices, const glm::mat4& corners, const CoreMath::Rect<float>& region) {
        const auto corner = [&](float u, float v) {
            const glm::vec4 at = corners[3] + u * corners[0] + v * corners[1];
            vertices.insert(vertices.end(),
                            {at.x, at.y, at.z, at.w, region.left + u * region.width, region.top + v * region.height});
        };
        // Two triangles of their own: no index list to read.
        corner(0.f, 0.f);
        corner(1.f, 0.f);
        corner(0.f, 1.f);
        corner(0.f, 1.f);
        corner(1.f, 0.f);
        corner(1.f, 1.f);
    }

    platform::gl::Program _program;
    // What the vertex array reads.
    platform::gl::Buffer _buffer;
    platform::gl::VertexArray _array;
    const platform::gl::Texture2D* _page;
    int _vertexCount;
};

}  // namespace tdl::bench
