/*
 * Draws a target's texture with its alpha changed by a mask image. Both variants share one main
 * function, and the INVERSE define picks the branch, so a change to the common part reaches both.
 * The constructor builds the chosen source with the sprite vertex shader and fixes the texture
 * units; a draw then binds its two textures and loads the mask values.
 */
#include "88.Managers/ResourceMgrs/ShaderMgr/Shaders/AlphaMask/NShader_AlphaMaskImpl.h"

#include "88.Managers/ResourceMgrs/ShaderMgr/Shaders/SpriteImpl/BuiltInGlsl.h"
#include "Platform/Gl/Texture2D.h"

namespace tdl {

namespace {

// The mask is looked up by pixel position with v flipped: on a 200 by 100 target, uv (0.25, 0.25)
// asks for (50, 75). For alpha 0.8 and mask 0.25, multiply gives 0.2 and inverse 0.6. Outside the
// mask, multiply yields transparent white and inverse leaves the colour alone.
constexpr std::string_view kMain = R"(
uniform sampler2D target_tex;
in vec4 v_texCoords;
in vec4 v_colour;
out vec4 FragColor;
void main() {
    vec2 uv = v_texCoords.xy;
    bool outside;
    float mask = mask_alpha_at(vec2(uv.x, 1.0 - uv.y) * target_size, outside);
    vec4 colour = v_colour * texture(target_tex, uv);
#ifdef INVERSE
    if (!outside) colour.a *= 1.0 - mask;
#else
    if (outside) colour = vec4(1.0, 1.0, 1.0, 0.0);
    else colour.a *= mask;
#endif
    FragColor = colour;
}
)";

}  // namespace

// The define comes before the mask lookup because a GLSL macro acts only on the text after it.
const std::string& NShader_AlphaMaskImpl::MultiplySource() {
    static const std::string text = BuiltInGlsl::Fragment(
        {"#define MASK_SAMPLER mask_tex\nuniform float mask_clip_w;\n", BuiltInGlsl::kMaskLookup, kMain});
    return text;
}

const std::string& NShader_AlphaMaskImpl::InverseSource() {
    static const std::string text =
        BuiltInGlsl::Fragment({"#define MASK_SAMPLER mask_tex\n#define INVERSE\n", BuiltInGlsl::kMaskLookup, kMain});
    return text;
}

NShader_AlphaMaskImpl::NShader_AlphaMaskImpl(const tstring& shaderName, const std::string& fragmentSource)
    : NShader_SpriteImpl(BuildBuiltIn(BuiltInGlsl::kSpriteVertex, fragmentSource)),
      name(shaderName),
      _mask(GlProgram()) {
    InitBaseUniforms();
    SetSampler("target_tex", kTargetUnit);
    SetSampler("mask_tex", kMaskUnit);
}

void NShader_AlphaMaskImpl::bindTexture(const platform::gl::Texture2D& texture) const { texture.Bind(kTargetUnit); }

void NShader_AlphaMaskImpl::bindMaskTexture(const platform::gl::Texture2D& texture) const { texture.Bind(kMaskUnit); }

}  // namespace tdl
