/*
 * Draws one glyph per call from a region of a font texture, with an optional gradient and object
 * mask. The constructor gives the uniforms defaults that draw the whole texture in the plain base
 * colour, unmasked. The setters for the stop, second colour and region each pass along the last
 * value sent, which is kept in the object.
 */
#include "88.Managers/ResourceMgrs/ShaderMgr/Shaders/Glyph/NShader_GlyphImpl.h"

#include "88.Managers/ResourceMgrs/ShaderMgr/Shaders/SpriteImpl/BuiltInGlsl.h"
#include "Platform/Gl/Texture2D.h"

namespace tdl {

namespace {

// The gradient follows v within the glyph's own quad, not within the atlas page. Transparent
// pixels are dropped before the mask stage, which saves them the mask lookup.
constexpr std::string_view kMain = R"(
uniform sampler2D font_tex;
uniform vec4 font_region;
uniform float colour0_stop;
uniform vec4 colour1;
in vec4 v_texCoords;
in vec4 v_colour;
out vec4 FragColor;
void main() {
    float coverage = texture(font_tex, font_region.xy + v_texCoords.xy * font_region.zw).r;
    vec4 colour = glyph_colour(coverage, v_texCoords.y, v_colour, colour0_stop, colour1);
    if (colour.a <= 0.0) discard;
    if (texture_use_alpha_mask != 0) colour = apply_object_mask(colour, v_texCoords.xy * target_size);
    FragColor = colour;
}
)";

}  // namespace

const std::string& NShader_GlyphImpl::FragmentSource() {
    // The order matters: GLSL needs a macro or function to stand before its use, so the main
    // function comes last.
    static const std::string text =
        BuiltInGlsl::Fragment({"#define MASK_SAMPLER texture_alpha_mask\n", BuiltInGlsl::kMaskLookup,
                               BuiltInGlsl::kObjectMask, BuiltInGlsl::kGlyphColour, kMain});
    return text;
}

NShader_GlyphImpl::NShader_GlyphImpl()
    : NShader_SpriteImpl(BuildBuiltIn(BuiltInGlsl::kSpriteVertex, FragmentSource())),
      _colour0Stop(Uniform("colour0_stop")),
      _colour1(Uniform("colour1")),
      _fontRegion(Uniform("font_region")),
      _mask(GlProgram()) {
    InitBaseUniforms();
    SetSampler("font_tex", kFontUnit);
    SetSampler("texture_alpha_mask", kMaskUnit);
    SetColour0Stop(1.f);
    SetColour1(glm::vec4(1.f));
    // GL starts uniforms at zero, and a region of no size would sample the same point for the
    // whole glyph.
    SetFontRegion(glm::vec4(0.f, 0.f, 1.f, 1.f));
    _mask.SetMode(GlProgram(), MaskLocations::kNoMask);
}

void NShader_GlyphImpl::bindTexture(const platform::gl::Texture2D& texture) const { texture.Bind(kFontUnit); }

// The remembered value is right only while this uniform is written through this setter; a write by
// another way would leave it stale. The same holds for the two setters below.
void NShader_GlyphImpl::SetColour0Stop(float stop) const { SetChanged(_colour0Stop, stop, _sentColour0Stop); }

void NShader_GlyphImpl::SetColour1(const glm::vec4& colour) const { SetChanged(_colour1, colour, _sentColour1); }

void NShader_GlyphImpl::SetFontRegion(const glm::vec4& region) const {
    SetChanged(_fontRegion, region, _sentFontRegion);
}

}  // namespace tdl
