/*
 * Changes one picture into another as a time fraction grows, by a cross-fade or by a wipe that
 * follows a rule image. Each way has its own fragment source, and the constructor builds whichever
 * it is given. A draw binds the original and the destination, and for the wipe the rule image too,
 * then sets the fraction.
 */
#include "88.Managers/ResourceMgrs/ShaderMgr/Shaders/ImageTransition/NShader_ImageTransitionImpl.h"

#include "88.Managers/ResourceMgrs/ShaderMgr/Shaders/SpriteImpl/BuiltInGlsl.h"
#include "Platform/Gl/Texture2D.h"

namespace tdl {

namespace {

constexpr std::string_view kCrossFadeMain = R"(
uniform sampler2D texture_original;
uniform sampler2D var0;
uniform float time_passed_fraction;
in vec4 v_texCoords;
in vec4 v_colour;
out vec4 FragColor;
void main() {
    float composed_alpha;
    vec4 original = texture(texture_original, v_texCoords.xy);
    vec4 destination = texture(var0, v_texCoords.xy);
    FragColor = v_colour * cross_fade(original, destination, time_passed_fraction, 0.1, composed_alpha);
}
)";

// Each pixel switches at once, with no blending: at fraction 0.5, a rule value of 0.3 shows the
// destination and 0.6 still the original. Black parts of the rule have switched already at
// fraction 0.
constexpr std::string_view kRuleMain = R"(
uniform sampler2D texture_original;
uniform sampler2D var0;
uniform sampler2D var1;
uniform float time_passed_fraction;
in vec4 v_texCoords;
in vec4 v_colour;
out vec4 FragColor;
void main() {
    vec2 uv = v_texCoords.xy;
    float rule = texture(var1, uv).r;
    vec4 original = texture(texture_original, uv);
    vec4 destination = texture(var0, uv);
    FragColor = v_colour * (rule <= time_passed_fraction ? destination : original);
}
)";

// Must stay equal to the name given together with RuleSource, as the constructor compares against
// it.
constexpr const wchar_t* kRuleName = L"vn_imageTransition_alpha";

}  // namespace

const std::string& NShader_ImageTransitionImpl::CrossFadeSource() {
    static const std::string text = BuiltInGlsl::Fragment({BuiltInGlsl::kCrossFade, kCrossFadeMain});
    return text;
}

const std::string& NShader_ImageTransitionImpl::RuleSource() {
    static const std::string text = BuiltInGlsl::Fragment({kRuleMain});
    return text;
}

NShader_ImageTransitionImpl::NShader_ImageTransitionImpl(const tstring& shaderName, const std::string& fragmentSource)
    : NShader_SpriteImpl(BuildBuiltIn(BuiltInGlsl::kSpriteVertex, fragmentSource)),
      name(shaderName),
      _timePassedFraction(Uniform("time_passed_fraction")) {
    InitBaseUniforms();
    SetSampler("texture_original", kOriginalUnit);
    SetSampler("var0", kDestinationUnit);
    // Only the wipe declares `var1`. The test is on the name and not on the source, so the two
    // must be passed as a pair: under another name the rule sampler would stay at GL's initial
    // unit 0 and read the original picture as the rule.
    if (name == kRuleName) SetSampler("var1", kRuleUnit);
}

void NShader_ImageTransitionImpl::bindTexture(const platform::gl::Texture2D& texture) const {
    texture.Bind(kOriginalUnit);
}

void NShader_ImageTransitionImpl::bindDestinationTexture(const platform::gl::Texture2D& texture) const {
    texture.Bind(kDestinationUnit);
}

// Matters only to the wipe; the cross-fade source does not sample this unit.
void NShader_ImageTransitionImpl::bindRuleTexture(const platform::gl::Texture2D& texture) const {
    texture.Bind(kRuleUnit);
}

// Passed on without clamping.
void NShader_ImageTransitionImpl::SetTimePassedFraction(float fraction) const { Set(_timePassedFraction, fraction); }

}  // namespace tdl
