/*
 * Draws a picture in nine parts: corners and edges keep their own share of the quad while the
 * middle is stretched or repeated. For each axis the shader maps a quad coordinate to a picture
 * coordinate in three ways, for the low, middle and high bands, and then picks the pair that fits
 * the pixel's place. The object mask, when on, is applied last. Create makes a program and fills
 * in its uniforms in one go; otherwise the stretch type and cuts are set through the setters.
 */
#include "88.Managers/ResourceMgrs/ShaderMgr/Shaders/NineCG/NShader_NineCGImpl.h"

#include "88.Managers/ResourceMgrs/ShaderMgr/Shaders/SpriteImpl/BuiltInGlsl.h"
#include "Platform/Gl/Texture2D.h"

namespace tdl {

namespace {

// A band of no width on the drawn quad maps everything to its start: equal cut lines are a
// hard step rather than a division by zero.
constexpr std::string_view kMain = R"(
uniform int stretch_type;
uniform vec2 x_cuts_u;
uniform vec2 y_cuts_v;
uniform vec2 x_cuts_u_in_extended;
uniform vec2 y_cuts_v_in_extended;
uniform float original_times_in_extended_u;
uniform float original_times_in_extended_v;
uniform sampler2D target_tex;
in vec4 v_texCoords;
in vec4 v_colour;
out vec4 FragColor;
float along(float x, float from, float to) {
    return to > from ? (x - from) / (to - from) : 0.0;
}
float middle(float x, vec2 cuts, vec2 cuts_extended, float times) {
    float r = along(x, cuts_extended[0], cuts_extended[1]);
    if (stretch_type == 0) return cuts[0] + (cuts[1] - cuts[0]) * r;
    if (stretch_type == 1 || stretch_type == 2) return cuts[0] + (cuts[1] - cuts[0]) * (mod(r, 1.0 / times) * times);
    return 0.0;
}
float low(float x, vec2 cuts, vec2 cuts_extended) {
    return cuts[0] * along(x, 0.0, cuts_extended[0]);
}
float high(float x, vec2 cuts, vec2 cuts_extended) {
    return cuts[1] + (1.0 - cuts[1]) * along(x, cuts_extended[1], 1.0);
}
void main() {
    float u = v_texCoords.x;
    float v = v_texCoords.y;
    vec2 L = x_cuts_u;
    vec2 Le = x_cuts_u_in_extended;
    vec2 B = y_cuts_v;
    vec2 Be = y_cuts_v_in_extended;
    float left = low(u, L, Le);
    float right = high(u, L, Le);
    float mid_u = middle(u, L, Le, original_times_in_extended_u);
    float bottom = low(v, B, Be);
    float top = high(v, B, Be);
    float mid_v = middle(v, B, Be, original_times_in_extended_v);
    vec2 uv;
    if (u <= Le[0] && v <= Be[0]) uv = vec2(left, bottom);
    else if (u >= Le[1] && v <= Be[0]) uv = vec2(right, bottom);
    else if (u <= Le[0] && v >= Be[1]) uv = vec2(left, top);
    else if (u >= Le[1] && v >= Be[1]) uv = vec2(right, top);
    else if (Le[0] < u && u < Le[1] && v <= Be[0]) uv = vec2(mid_u, bottom);
    else if (Le[0] < u && u < Le[1] && v > Be[1]) uv = vec2(mid_u, top);
    else if (u < Le[0] && Be[0] < v && v < Be[1]) uv = vec2(left, mid_v);
    else if (u > Le[1] && Be[0] < v && v < Be[1]) uv = vec2(right, mid_v);
    else uv = vec2(mid_u, mid_v);
    vec4 colour = v_colour * texture(target_tex, uv);
    if (texture_use_alpha_mask != 0) colour = apply_object_mask(colour, vec2(u, 1.0 - v) * target_size);
    FragColor = colour;
}
)";

}  // namespace

const std::string& NShader_NineCGImpl::FragmentSource() {
    static const std::string text = BuiltInGlsl::Fragment(
        {"#define MASK_SAMPLER texture_alpha_mask\n", BuiltInGlsl::kMaskLookup, BuiltInGlsl::kObjectMask, kMain});
    return text;
}

NShader_NineCGImpl::NShader_NineCGImpl()
    : NShader_SpriteImpl(BuildBuiltIn(BuiltInGlsl::kSpriteVertex, FragmentSource())),
      _stretchType(Uniform("stretch_type")),
      _xCutsU(Uniform("x_cuts_u")),
      _yCutsV(Uniform("y_cuts_v")),
      _xCutsUInExtended(Uniform("x_cuts_u_in_extended")),
      _yCutsVInExtended(Uniform("y_cuts_v_in_extended")),
      _timesU(Uniform("original_times_in_extended_u")),
      _timesV(Uniform("original_times_in_extended_v")),
      _mask(GlProgram()) {
    InitBaseUniforms();
    SetStretchType(kStretch);
    // The repeat modes divide by these counts, and GL starts uniforms at zero, so they need a
    // value before any cuts are set. The cuts may stay at zero: the quad then falls to the high
    // band, which maps each coordinate to itself and shows the picture whole.
    Set(_timesU, 1.f);
    Set(_timesV, 1.f);
    SetSampler("target_tex", kObjectUnit);
    SetSampler("texture_alpha_mask", kMaskUnit);
    _mask.SetMode(GlProgram(), MaskLocations::kNoMask);
}

void NShader_NineCGImpl::bindTexture(const platform::gl::Texture2D& texture) const { texture.Bind(kObjectUnit); }

// Each call builds a new program, so the values set here are not shared with another object's.
std::shared_ptr<NShader_NineCGImpl> NShader_NineCGImpl::Create(const NineSliceUniforms& uniforms) {
    auto program = std::make_shared<NShader_NineCGImpl>();
    // The number reaches the shader as it is: 0 stretches the middle, 1 and 2 both repeat it, and
    // any other value maps the middle to coordinate 0.
    program->SetStretchType(static_cast<StretchType>(uniforms.stretch_type));
    Cuts cuts;
    cuts.xCutsU = {uniforms.x_cuts_u.x, uniforms.x_cuts_u.y};
    cuts.yCutsV = {uniforms.y_cuts_v.x, uniforms.y_cuts_v.y};
    cuts.xCutsUInExtended = {uniforms.x_cuts_u_in_extended.x, uniforms.x_cuts_u_in_extended.y};
    cuts.yCutsVInExtended = {uniforms.y_cuts_v_in_extended.x, uniforms.y_cuts_v_in_extended.y};
    cuts.originalTimesInExtended = {uniforms.original_times_in_extended_u, uniforms.original_times_in_extended_v};
    program->SetCuts(cuts);
    return program;
}

void NShader_NineCGImpl::SetStretchType(StretchType type) const { Set(_stretchType, static_cast<int>(type)); }

// Cuts are fractions from 0 to 1, the lower one first: the plain pair lies on the picture, the
// extended pair on the drawn quad. A 100-pixel picture with 20-pixel borders, drawn 200 wide, has
// cuts (0.2, 0.8) and (0.1, 0.9). Quad pixel 10 is u 0.05, halfway through the low band, and
// samples 0.1, which is picture pixel 10: the border keeps its size.
void NShader_NineCGImpl::SetCuts(const Cuts& cuts) const {
    Set(_xCutsU, cuts.xCutsU);
    Set(_yCutsV, cuts.yCutsV);
    Set(_xCutsUInExtended, cuts.xCutsUInExtended);
    Set(_yCutsVInExtended, cuts.yCutsVInExtended);
    // How often the middle repeats, used only by the repeat modes. With 2, a point 0.75 along the
    // middle is 0.25 into the second repeat of length 0.5, so it samples halfway between the
    // picture's cuts. With 2.5, the last repeat is cut off at its half.
    Set(_timesU, cuts.originalTimesInExtended.x);
    Set(_timesV, cuts.originalTimesInExtended.y);
}

}  // namespace tdl
