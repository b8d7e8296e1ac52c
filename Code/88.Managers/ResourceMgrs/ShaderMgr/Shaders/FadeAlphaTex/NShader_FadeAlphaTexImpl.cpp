/*
 * Fades a picture in or out by comparing a rule image's red value with a band. One main function
 * serves both directions, and FADE_OUT selects which side of the band is visible. After
 * construction has set the samplers, a draw binds the picture and the rule image, and SetBand
 * moves the fade along.
 */
#include "88.Managers/ResourceMgrs/ShaderMgr/Shaders/FadeAlphaTex/NShader_FadeAlphaTexImpl.h"

#include "88.Managers/ResourceMgrs/ShaderMgr/Shaders/SpriteImpl/BuiltInGlsl.h"
#include "Platform/Gl/Texture2D.h"

namespace tdl {

namespace {

// A band of no width is a hard step (smoothstep leaves it undefined).
constexpr std::string_view kMain = R"(
uniform sampler2D texture_original;
uniform sampler2D var0;
uniform float g_min;
uniform float g_max;
in vec4 v_texCoords;
in vec4 v_colour;
out vec4 FragColor;
void main() {
    float m = texture(var0, v_texCoords.xy).r;
    float shown = g_max > g_min ? smoothstep(g_min, g_max, m) : step(g_max, m);
#ifndef FADE_OUT
    shown = 1.0 - shown;
#endif
    FragColor = v_colour * texture(texture_original, v_texCoords.xy);
    FragColor.a *= shown;
}
)";

}  // namespace

// With the band 0.4 to 0.6, red 0.3 is fully shown, 0.5 half shown and 0.7 hidden, so dark parts
// of the rule appear first as the band rises.
const std::string& NShader_FadeAlphaTexImpl::FadeInSource() {
    static const std::string text = BuiltInGlsl::Fragment({kMain});
    return text;
}

// The opposite of the fade-in: with the same band, red 0.3 is hidden and 0.7 still shown.
const std::string& NShader_FadeAlphaTexImpl::FadeOutSource() {
    static const std::string text = BuiltInGlsl::Fragment({"#define FADE_OUT\n", kMain});
    return text;
}

NShader_FadeAlphaTexImpl::NShader_FadeAlphaTexImpl(const tstring& shaderName, const std::string& fragmentSource)
    : NShader_SpriteImpl(BuildBuiltIn(BuiltInGlsl::kSpriteVertex, fragmentSource)),
      name(shaderName),
      _gMin(Uniform("g_min")),
      _gMax(Uniform("g_max")) {
    InitBaseUniforms();
    SetSampler("texture_original", kObjectUnit);
    SetSampler("var0", kRuleUnit);
}

void NShader_FadeAlphaTexImpl::bindTexture(const platform::gl::Texture2D& texture) const { texture.Bind(kObjectUnit); }

// Both ends are in units of the red value. When `min` is not below `max`, the shader steps at
// `max`, and a red value equal to it counts as past the band.
void NShader_FadeAlphaTexImpl::SetBand(float min, float max) const {
    Set(_gMin, min);
    Set(_gMax, max);
}

}  // namespace tdl
