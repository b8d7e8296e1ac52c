#include "88.Managers/ResourceMgrs/ShaderMgr/Shaders/SpriteAnimation/NShader_SpriteAnimationImpl.h"

#include "88.Managers/ResourceMgrs/ShaderMgr/Shaders/SpriteImpl/BuiltInGlsl.h"
#include "Platform/Gl/Texture2D.h"

namespace tdl {

namespace {

constexpr std::string_view kVertexMain = R"(uniform mediump mat3 textureMatrix_texture_first;
uniform mediump mat3 textureMatrix_texture_next;
out mediump vec2 v_texCoords_texture_first;
out mediump vec2 v_texCoords_texture_next;
out mediump vec2 v_texCoords;
out lowp vec4 v_colour;
void main() {
    gl_Position = transformationProjectionMatrix * vec4(position, 1.0);
    v_texCoords_texture_first = (textureMatrix_texture_first * vec3(textureCoordinates, 1.0)).xy;
    v_texCoords_texture_next = (textureMatrix_texture_next * vec3(textureCoordinates, 1.0)).xy;
    v_texCoords = textureCoordinates;
    v_colour = colour;
}
)";

// PICTURE_ONLY builds the variant for a sprite showing one picture, without rule image or
// mask. Its cross-fade blends the picture with itself: the picture's own colour, which the
// full fade computes as the quotient of two equal sums; only its composed alpha, which
// decides the discard, is still worked out as the full fade does. STILL takes that alpha as
// the picture's own, which it is exactly at a fraction of 0 or 1 (each product is by 0 or 1).
// KEEPS_EVERY_PIXEL leaves the discard out for pictures whose alpha never falls to its
// threshold. UNTINTED leaves out the product with a colour of white, which gives every
// channel back as it was: llvmpipe shades a picture it need not multiply in much less time.
constexpr std::string_view kMain = R"(
uniform sampler2D texture_first;
uniform float time_passed_fraction;
in vec2 v_texCoords_texture_first;
#ifndef PICTURE_ONLY
uniform sampler2D texture_next;
uniform sampler2D texture_alpha_transition;
uniform int texture_use_alpha_transition;
in vec2 v_texCoords_texture_next;
in vec2 v_texCoords;
#endif
#if defined(PICTURE_ONLY) && !defined(UNTINTED)
uniform lowp vec4 colour;
#elif !defined(PICTURE_ONLY)
in vec4 v_colour;
#endif
out vec4 FragColor;
void main() {
    float t = time_passed_fraction;
    vec4 first = texture(texture_first, v_texCoords_texture_first);
#ifdef PICTURE_ONLY
#if defined(STILL)
    if (first.a <= 0.01) discard;
#elif !defined(KEEPS_EVERY_PIXEL)
    if (cross_faded_alpha(first.a, first.a, t) <= 0.01) discard;
#endif
#ifdef UNTINTED
    FragColor = first;
#else
    FragColor = first * colour;
#endif
#else
    vec4 next = texture(texture_next, v_texCoords_texture_next);
    float rule = texture(texture_alpha_transition, v_texCoords).r;
    vec4 colour;
    if (texture_use_alpha_transition != 0) {
        colour = v_colour * (rule <= t ? next : first);
    } else {
        float composed_alpha;
        colour = cross_fade(first, next, t, 0.05, composed_alpha);
        if (composed_alpha <= 0.01) discard;
        colour *= v_colour;
    }
    if (texture_use_alpha_mask != 0) {
        colour = apply_object_mask(colour, vec2(v_texCoords.x, 1.0 - v_texCoords.y) * target_size);
    }
    FragColor = colour;
#endif
}
)";

}  // namespace

const std::string& NShader_SpriteAnimationImpl::VertexSource() {
    static const std::string text = std::string(BuiltInGlsl::kQuadVertexInputs) + std::string(kVertexMain);
    return text;
}

const std::string& NShader_SpriteAnimationImpl::FragmentSource(Stages stages) {
    const auto pictureOnlyText = [](std::string_view defines) {
        return BuiltInGlsl::Fragment({"#define PICTURE_ONLY\n", defines, BuiltInGlsl::kCrossFade, kMain});
    };
    static const std::string all =
        BuiltInGlsl::Fragment({"#define MASK_SAMPLER texture_alpha_mask\n", BuiltInGlsl::kMaskLookup,
                               BuiltInGlsl::kObjectMask, BuiltInGlsl::kCrossFade, kMain});
    static const std::string pictureOnly = pictureOnlyText("");
    static const std::string stillPicture = pictureOnlyText("#define STILL\n");
    static const std::string solidPicture = pictureOnlyText("#define KEEPS_EVERY_PIXEL\n");
    static const std::string pictureOnlyUntinted = pictureOnlyText("#define UNTINTED\n");
    static const std::string stillPictureUntinted = pictureOnlyText("#define STILL\n#define UNTINTED\n");
    static const std::string solidPictureUntinted = pictureOnlyText("#define KEEPS_EVERY_PIXEL\n#define UNTINTED\n");
    switch (stages) {
        case Stages::all: return all;
        case Stages::pictureOnly: return pictureOnly;
        case Stages::stillPicture: return stillPicture;
        case Stages::solidPicture: return solidPicture;
        case Stages::pictureOnlyUntinted: return pictureOnlyUntinted;
        case Stages::stillPictureUntinted: return stillPictureUntinted;
        case Stages::solidPictureUntinted: return solidPictureUntinted;
    }
    return all;
}

NShader_SpriteAnimationImpl::NShader_SpriteAnimationImpl(Stages stages)
    : NShader_SpriteImpl(BuildBuiltIn(VertexSource(), FragmentSource(stages))),
      _useAlphaTransition(Uniform("texture_use_alpha_transition")),
      _timePassedFraction(Uniform("time_passed_fraction")),
      _matrixFirst(Uniform("textureMatrix_texture_first")),
      _matrixNext(Uniform("textureMatrix_texture_next")),
      _mask(GlProgram()) {
    InitBaseUniforms();
    SetSampler("texture_first", kFirstUnit);
    SetSampler("texture_next", kNextUnit);
    SetSampler("texture_alpha_transition", kAlphaTransitionUnit);
    SetSampler("texture_alpha_mask", kMaskUnit);
    _mask.SetMode(GlProgram(), MaskLocations::kNoMask);
    SetTextureMatrices(glm::mat3(1.f), glm::mat3(1.f));
    bindAlphaTransitionTexture(nullptr);
}

void NShader_SpriteAnimationImpl::bindTexture(const platform::gl::Texture2D& texture) const {
    texture.Bind(kFirstUnit);
}

void NShader_SpriteAnimationImpl::bindNextTexture(const platform::gl::Texture2D& texture) const {
    texture.Bind(kNextUnit);
}

void NShader_SpriteAnimationImpl::bindAlphaTransitionTexture(const platform::gl::Texture2D* texture) const {
    if (texture) texture->Bind(kAlphaTransitionUnit);
    Set(_useAlphaTransition, texture ? 1 : 0);
}

void NShader_SpriteAnimationImpl::SetTimePassedFraction(float fraction) const {
    SetChanged(_timePassedFraction, fraction, _sentTimePassedFraction);
}

void NShader_SpriteAnimationImpl::SetTextureMatrices(const glm::mat3& first, const glm::mat3& next) const {
    SetChanged(_matrixFirst, first, _sentMatrixFirst);
    SetChanged(_matrixNext, next, _sentMatrixNext);
}

}  // namespace tdl
