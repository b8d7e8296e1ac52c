/*
 * Draws glyphs whose placement, atlas region and colours all arrive as vertex attributes, so
 * glyphs of different colours can share a draw call. The vertex shader passes them on unchanged,
 * and the fragment shader finds the coverage and shades it. The sampler is the one uniform set
 * here.
 */
#include "88.Managers/ResourceMgrs/ShaderMgr/Shaders/Glyph/NShader_GlyphBatchImpl.h"

#include <string>
#include <string_view>

#include "88.Managers/ResourceMgrs/ShaderMgr/Shaders/SpriteImpl/BuiltInGlsl.h"
#include "88.Managers/ResourceMgrs/ShaderMgr/Shaders/SpriteImpl/NShader_SpriteImpl.h"

namespace tdl {

namespace {

// The location numbers must match the constants in the header. A flat output takes its value from
// one vertex of the triangle, so all corners of a glyph must carry the same region, stop and
// second colour.
constexpr std::string_view kVertex = R"(//#version 100
layout(location = 0) in highp vec4 position;
layout(location = 1) in mediump vec2 textureCoordinates;
layout(location = 2) in mediump vec4 region;
layout(location = 3) in mediump float colour0_stop;
layout(location = 4) in lowp vec4 colour0;
layout(location = 5) in lowp vec4 colour1;
out mediump vec2 v_texCoords;
flat out mediump vec4 v_region;
flat out mediump float v_colour0_stop;
out lowp vec4 v_colour0;
flat out lowp vec4 v_colour1;
void main() {
    gl_Position = position;
    v_texCoords = textureCoordinates;
    v_region = region;
    v_colour0_stop = colour0_stop;
    v_colour0 = colour0;
    v_colour1 = colour1;
}
)";

// A region (0.5, 0.25, 0.1, 0.2) with corner (1, 0.5) samples the page at (0.6, 0.35).
constexpr std::string_view kMain = R"(
uniform sampler2D font_tex;
in vec2 v_texCoords;
flat in vec4 v_region;
flat in float v_colour0_stop;
in vec4 v_colour0;
flat in vec4 v_colour1;
out vec4 FragColor;
void main() {
    float coverage = texture(font_tex, v_region.xy + v_texCoords * v_region.zw).r;
    vec4 colour = glyph_colour(coverage, v_texCoords.y, v_colour0, v_colour0_stop, v_colour1);
    if (colour.a <= 0.0) discard;
    FragColor = colour;
}
)";

}  // namespace

NShader_GlyphBatchImpl::NShader_GlyphBatchImpl()
    : _program(NShader_SpriteImpl::BuildBuiltIn(kVertex, BuiltInGlsl::Fragment({BuiltInGlsl::kGlyphColour, kMain}))) {
    _program.SetUniform(_program.UniformLocation("font_tex"), static_cast<int>(kFontUnit));
}

}  // namespace tdl
