/*
 * Holds the GLSL building blocks from which the sprite programs assemble their texts. The vertex
 * pieces share one set of inputs, and the fragment pieces are functions that a program's own main
 * calls. Fragment joins the chosen pieces by plain concatenation, so a piece must follow the
 * macros and functions it uses.
 */
#include "88.Managers/ResourceMgrs/ShaderMgr/Shaders/SpriteImpl/BuiltInGlsl.h"

namespace tdl::BuiltInGlsl {

const std::string_view kQuadVertexInputs = R"(//#version 100
layout(location = 0) in highp vec3 position;
layout(location = 1) in mediump vec2 textureCoordinates;
uniform highp mat4 transformationProjectionMatrix;
uniform lowp vec4 colour;
)";

// Built at run time, unlike the string views, so another file's static initialisers must not read
// it: it may not be constructed yet.
const std::string kSpriteVertex = std::string(kQuadVertexInputs) + R"(out mediump vec4 v_texCoords;
out lowp vec4 v_colour;
void main() {
    gl_Position = transformationProjectionMatrix * vec4(position, 1.0);
    v_texCoords = vec4(textureCoordinates, 0.0, 1.0);
    v_colour = colour;
}
)";

// The local point goes through the target's matrix, is divided by w and flattened to z = 0, then
// taken back into the mask's local space. The flip makes local y = 0 read v = 1. Points exactly on
// the border count as inside.
const std::string_view kMaskLookup = R"(
uniform vec2 mask_size;
uniform vec2 target_size;
uniform float mask_alpha;
uniform highp mat4 target_wvp_matrix;
uniform highp mat4 inverse_mask_wvp_matrix;
uniform sampler2D MASK_SAMPLER;
float mask_alpha_at(vec2 local, out bool outside) {
    highp vec4 p = target_wvp_matrix * vec4(local, 0.0, 1.0);
    p = vec4(p.xy / p.w, 0.0, 1.0);
    highp vec4 q = inverse_mask_wvp_matrix * p;
    vec2 mask_uv = q.xy / mask_size;
    mask_uv.y = 1.0 - mask_uv.y;
    outside = mask_uv.x < 0.0 || mask_uv.x > 1.0 || mask_uv.y < 0.0 || mask_uv.y > 1.0;
    return texture(MASK_SAMPLER, mask_uv).a * mask_alpha;
}
)";

// Callers test for mode 0 first, since any mode but 1 takes the inverse branch. Outside the image,
// mode 1 hides the pixel and the inverse leaves it unchanged.
const std::string_view kObjectMask = R"(
uniform int texture_use_alpha_mask;
uniform float mask_clip_w;
vec4 apply_object_mask(vec4 colour, vec2 local) {
    bool outside;
    float mask = mask_alpha_at(local, outside);
    if (texture_use_alpha_mask == 1) {
        if (outside) return vec4(1.0, 1.0, 1.0, 0.0);
        colour.a *= mask;
    } else if (!outside) {
        colour.a *= 1.0 - mask;
    }
    return colour;
}
)";

// Two opaque frames at t = 0.5 compose to 0.5 + 0.5 * 0.5 = 0.75, a dip in the middle of the fade;
// the band returns `next`'s alpha of 1 instead. The early return also keeps the division from
// meeting zero.
const std::string_view kCrossFade = R"(
float cross_faded_alpha(float first_alpha, float next_alpha, float t) {
    float next_a = next_alpha * t;
    float first_a = first_alpha * (1.0 - t);
    return next_a + first_a * (1.0 - next_a);
}
vec4 cross_fade(vec4 first, vec4 next, float t, float equal_alpha_band, out float composed_alpha) {
    float next_a = next.a * t;
    float first_a = first.a * (1.0 - t);
    composed_alpha = cross_faded_alpha(first.a, next.a, t);
    if (composed_alpha <= 0.0) return vec4(0.0);
    vec3 rgb = (next.rgb * next_a + first.rgb * first_a * (1.0 - next_a)) / composed_alpha;
    float alpha = abs(first.a - next.a) < equal_alpha_band ? next.a : composed_alpha;
    return vec4(rgb, alpha);
}
)";

// With a stop of 0.5, row 0.75 is an even mix. A stop of 1 never divides by zero, as v does not
// exceed 1.
const std::string_view kGlyphColour = R"(
vec4 glyph_colour(float coverage, float v, vec4 colour0, float colour0_stop, vec4 colour1) {
    vec4 colour = colour0;
    if (v > colour0_stop) colour = mix(colour0, colour1, (v - colour0_stop) / (1.0 - colour0_stop));
    colour.a *= coverage;
    return colour;
}
)";

// Nothing is put between parts, so a `#define` part must bring its own line break.
std::string Fragment(std::initializer_list<std::string_view> parts) {
    std::string text = "//#version 100\nprecision mediump float;\n";
    for (const auto part : parts) text += part;
    return text;
}

}  // namespace tdl::BuiltInGlsl
