/*
 * Draws a picture shifted by an offset in texture coordinates, so that what leaves one edge comes
 * back at the other.
 */
#include "88.Managers/ResourceMgrs/ShaderMgr/Shaders/FlowCG/NShader_FlowCGImpl.h"

#include "88.Managers/ResourceMgrs/ShaderMgr/Shaders/SpriteImpl/BuiltInGlsl.h"
#include "Platform/Gl/Texture2D.h"

namespace tdl {

namespace {

// The shader wraps by itself with fract, whatever the texture's wrap mode: 0.75 + 0.5 samples
// 0.25, and 0.25 - 0.5 samples 0.75.
constexpr std::string_view kMain = R"(
uniform vec2 uv_offset;
uniform sampler2D target_tex;
in vec4 v_texCoords;
in vec4 v_colour;
out vec4 FragColor;
void main() {
    FragColor = v_colour * texture(target_tex, fract(v_texCoords.xy + uv_offset));
}
)";

}  // namespace

const std::string& NShader_FlowCGImpl::FragmentSource() {
    static const std::string text = BuiltInGlsl::Fragment({kMain});
    return text;
}

NShader_FlowCGImpl::NShader_FlowCGImpl()
    : NShader_SpriteImpl(BuildBuiltIn(BuiltInGlsl::kSpriteVertex, FragmentSource())), _uvOffset(Uniform("uv_offset")) {
    InitBaseUniforms();
    SetSampler("target_tex", kObjectUnit);
}

void NShader_FlowCGImpl::bindTexture(const platform::gl::Texture2D& texture) const { texture.Bind(kObjectUnit); }

// The offset counts whole pictures, not pixels: 0.5 moves by half the width or height.
void NShader_FlowCGImpl::SetUvOffset(const glm::vec2& offset) const { Set(_uvOffset, offset); }

}  // namespace tdl
