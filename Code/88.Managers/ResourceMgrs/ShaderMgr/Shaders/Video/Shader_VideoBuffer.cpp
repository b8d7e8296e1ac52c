/*
 * Draws a movie picture from separate luma and chroma planes, converting it to RGB in the fragment
 * stage. The keying chosen at construction selects one of two programs from the same text, with or
 * without the chroma key. SetPicture then binds the planes and, for the keyed program, sends the
 * key's settings, with the key colour turned into chroma by KeyChroma so that the shader can
 * compare it with the planes directly.
 */
#include "88.Managers/ResourceMgrs/ShaderMgr/Shaders/Video/Shader_VideoBuffer.h"

#include "88.Managers/BufferMgr/VideoPlanes.h"
#include "88.Managers/ResourceMgrs/ShaderMgr/Shaders/SpriteImpl/BuiltInGlsl.h"
#include "88.Managers/ResourceMgrs/ShaderMgr/Shaders/Video/ChromaKey.h"
#include "Platform/Gl/Texture2D.h"

namespace tdl {

namespace {

// The conversion takes y = 0.0625 with cb = cr = 0.5 to black, and y = 0.92 with the same chroma
// to nearly 1 in each channel. The key measures the pixel and four points around it, and discards
// if any of the five is within `similarity`. Otherwise the neighbours weigh 2 each and the centre
// 1, hence the 9. With `similarity` and `smoothness` 0.1 and all distances 0.15, base is 0.05 and
// alpha 0.5^1.5, about 0.35. `keep` fades the colour towards its grey in the same way.
constexpr std::string_view kMain = R"(
uniform sampler2D y_tex;
uniform sampler2D cb_tex;
uniform sampler2D cr_tex;
in vec4 v_texCoords;
in vec4 v_colour;
out vec4 FragColor;
#ifdef CHROMAKEY
uniform bool chromakey_use;
uniform bool chromakey_debug;
uniform vec2 video_size;
uniform vec2 keyCC;
uniform float similarity;
uniform float smoothness;
uniform float spill;

float chroma_distance(vec2 st) {
    vec2 chroma = vec2(texture(cb_tex, st).r, texture(cr_tex, st).r);
    return distance(chroma, keyCC);
}
#endif

void main() {
    vec2 st = v_texCoords.xy;
    float y = texture(y_tex, st).r;
    float cb = texture(cb_tex, st).r;
    float cr = texture(cr_tex, st).r;
    vec4 colour = vec4(1.16438 * y + 1.59603 * cr - 0.87079,
                       1.16438 * y - 0.39176 * cb - 0.81297 * cr + 0.52959,
                       1.16438 * y + 2.01723 * cb - 1.08139,
                       1.0);
#ifdef CHROMAKEY
    if (chromakey_use) {
        if (chromakey_debug) {
            float d = chroma_distance(st);
            colour = vec4(d, d, d, 1.0);
        } else {
            vec2 p = vec2(1.0 / video_size.x, 1.0 / video_size.y);
            vec2 h = p / 2.0;
            vec2 o0 = vec2(p.x, h.y);
            vec2 o1 = vec2(h.x, -p.y);
            vec2 around[4] = vec2[4](st - o0, st + o0, st - o1, st + o1);
            float centre = chroma_distance(st);
            if (centre <= similarity) discard;
            float sum = 0.0;
            for (int i = 0; i < 4; ++i) {
                float d = chroma_distance(around[i]);
                if (d <= similarity) discard;
                sum += d;
            }
            float base = (sum * 2.0 + centre) / 9.0 - similarity;
            colour.a = pow(clamp(base / smoothness, 0.0, 1.0), 1.5);
            float keep = pow(clamp(base / spill, 0.0, 1.0), 1.5);
            float grey = clamp(dot(colour.rgb, vec3(0.2126, 0.7152, 0.0722)), 0.0, 1.0);
            colour.rgb = vec3(grey) + (colour.rgb - vec3(grey)) * keep;
        }
    }
#endif
    FragColor = colour * v_colour;
}
)";

}  // namespace

// Each text is built once, on the first call, and the returned reference stays valid afterwards.
const std::string& Shader_VideoBuffer::FragmentSource(Keying keying) {
    static const std::string keyed = BuiltInGlsl::Fragment({"#define CHROMAKEY\n", kMain});
    static const std::string plain = BuiltInGlsl::Fragment({kMain});
    return keying == Keying::keyed ? keyed : plain;
}

Shader_VideoBuffer::Shader_VideoBuffer(Keying keying)
    : NShader_SpriteImpl(BuildBuiltIn(BuiltInGlsl::kSpriteVertex, FragmentSource(keying))),
      _keying(keying),
      _chromakeyUse(Uniform("chromakey_use")),
      _chromakeyDebug(Uniform("chromakey_debug")),
      _videoSize(Uniform("video_size")),
      _keyCC(Uniform("keyCC")),
      _similarity(Uniform("similarity")),
      _smoothness(Uniform("smoothness")),
      _spill(Uniform("spill")) {
    InitBaseUniforms();
    // A keyed program draws without the key until SetPicture switches it on.
    Set(_chromakeyUse, 0);
    SetSampler("y_tex", kLumaUnit);
    SetSampler("cb_tex", kCbUnit);
    SetSampler("cr_tex", kCrUnit);
}

// Takes channels of 0 to 255 and returns (cb, cr) with 0.5 as neutral, the scale the shader
// samples. Pure green (0, 255, 0) gives (0.1687, 0.0813); any grey gives (0.5, 0.5).
glm::vec2 Shader_VideoBuffer::KeyChroma(float red, float green, float blue) {
    constexpr double kChannelMax = 255.0;
    const double r = red / kChannelMax;
    const double g = green / kChannelMax;
    const double b = blue / kChannelMax;
    const double cb = -0.1687 * r - 0.3313 * g + 0.5 * b + 0.5;
    const double cr = 0.5 * r - 0.4187 * g - 0.0813 * b + 0.5;
    return {static_cast<float>(cb), static_cast<float>(cr)};
}

void Shader_VideoBuffer::SetPicture(const VideoPlanes& planes, const ChromaKey& key) const {
    // All three planes must be present, as they are used without a null test.
    planes.y->Bind(kLumaUnit);
    planes.cb->Bind(kCbUnit);
    planes.cr->Bind(kCrUnit);
    // The plain text declares none of the uniforms below.
    if (_keying == Keying::plain) return;
    Set(_chromakeyUse, key.use ? 1 : 0);
    // The shader divides 1 by this size to get its sampling step, so neither side may be 0 while
    // keying.
    Set(_videoSize, glm::vec2(static_cast<float>(planes.size.x), static_cast<float>(planes.size.y)));
    Set(_keyCC, KeyChroma(key.colour.r, key.colour.g, key.colour.b));
    Set(_similarity, key.similarity);
    Set(_smoothness, key.smoothness);
    Set(_spill, key.spill);
    Set(_chromakeyDebug, key.debug ? 1 : 0);
}

}  // namespace tdl
