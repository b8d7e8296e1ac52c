/*
 * Assembles the GLSL text of one variant of a lit mesh program, builds it, and writes its
 * uniforms. A configuration is checked first; then VertexSource and FragmentSource put its defines
 * in front of fixed stage texts, so the features are settled at construction. The constructor next
 * looks up the uniform locations, ties samplers to texture units and writes starting values.
 * Setters write straight through to the GL program; the object itself keeps just flags, counts and
 * locations. The model colour, and the light positions of a lit variant, get no starting value, so
 * callers set them before drawing.
 */
#include "88.Managers/ResourceMgrs/ShaderMgr/Shaders/Phong/NPhong.h"

#include <fmt/format.h>

#include <cstdlib>
#include <vector>

#include "88.Managers/ResourceMgrs/ShaderMgr/Shaders/SpriteImpl/NShader_SpriteImpl.h"
#include "Platform/Debug/OutputChannel.h"
#include "Platform/Gl/Texture2D.h"

namespace tdl {

namespace {

// Joint ids and weights reach the shader as four-component vectors, one primary and one secondary,
// so a loop over either set can index 0 to 3 at most.
constexpr std::uint32_t kMaxPerVertexJoints = 4;
constexpr std::uint32_t kLightPositionsLocation = 10;

// Which features the GLSL version in use has; explicit uniform locations and bindings
// only from GLSL ES 3.10 (desktop GLSL from 4.30), so none of them under GLSL ES 3.00.
constexpr std::string_view kCompatibility = R"(
#if defined(GL_ES) && __VERSION__ >= 300
#define NEW_GLSL
#define EXPLICIT_ATTRIB_LOCATION
#endif
#if defined(GL_ES) && __VERSION__ >= 310
#define EXPLICIT_BINDING
#define EXPLICIT_UNIFORM_LOCATION
#endif
#if !defined(GL_ES) && __VERSION__ >= 130
#define NEW_GLSL
#endif
#if !defined(GL_ES) && __VERSION__ >= 430
#define EXPLICIT_ATTRIB_LOCATION
#define EXPLICIT_BINDING
#define EXPLICIT_UNIFORM_LOCATION
#endif
#if !defined(GL_ES) && __VERSION__ == 120
#define lowp
#define mediump
#define highp
#endif
)";

// The numbers have to agree with the attribute layout of the meshes drawn. A matrix input takes
// one location per column: the mat3 at 12 fills 12 to 14, which puts the texture offset at 15. The
// two output locations count separately from the inputs, so 0 and 1 may occur in both groups.
constexpr std::string_view kAttributeLocations = R"(
#define POSITION_ATTRIBUTE_LOCATION 0
#define TEXTURECOORDINATES_ATTRIBUTE_LOCATION 1
#define COLOR_ATTRIBUTE_LOCATION 2
#define TANGENT_ATTRIBUTE_LOCATION 3
#define BITANGENT_ATTRIBUTE_LOCATION 4
#define OBJECT_ID_ATTRIBUTE_LOCATION 4
#define NORMAL_ATTRIBUTE_LOCATION 5
#define JOINTIDS_ATTRIBUTE_LOCATION 6
#define WEIGHTS_ATTRIBUTE_LOCATION 7
#define TRANSFORMATION_MATRIX_ATTRIBUTE_LOCATION 8
#define SECONDARY_JOINTIDS_ATTRIBUTE_LOCATION 10
#define SECONDARY_WEIGHTS_ATTRIBUTE_LOCATION 11
#define NORMAL_MATRIX_ATTRIBUTE_LOCATION 12
#define TEXTURE_OFFSET_ATTRIBUTE_LOCATION 15
#define COLOR_OUTPUT_ATTRIBUTE_LOCATION 0
#define OBJECT_ID_OUTPUT_ATTRIBUTE_LOCATION 1
)";

// A position goes through the skin first, then the instance matrix, then transformationMatrix;
// projection comes last, so that lighting works in the space before it. Joint indices are shifted
// per instance: with 20 joints per instance, id 3 of instance 2 reads matrix 2 * 20 + 3 = 43. The
// texture offset is added before textureMatrix applies and is therefore scaled with it: coordinate
// 0.2 with offset 0.4 under a scale of 0.5 gives 0.3.
constexpr std::string_view kVertex = R"(
#ifdef EXPLICIT_UNIFORM_LOCATION
layout(location = 0)
#endif
uniform highp mat4 transformationMatrix;
#ifdef EXPLICIT_UNIFORM_LOCATION
layout(location = 1)
#endif
uniform highp mat4 projectionMatrix;
#if LIGHT_COUNT
#ifdef EXPLICIT_UNIFORM_LOCATION
layout(location = 2)
#endif
uniform mediump mat3 normalMatrix;
#endif
#ifdef TEXTURE_TRANSFORMATION
#ifdef EXPLICIT_UNIFORM_LOCATION
layout(location = 3)
#endif
uniform mediump mat3 textureMatrix;
#endif
#ifdef JOINT_COUNT
uniform highp mat4 jointMatrices[JOINT_COUNT];
uniform highp uint perInstanceJointCount;
#endif
#ifdef DYNAMIC_PER_VERTEX_JOINT_COUNT
uniform mediump uvec2 perVertexJointCount;
#endif

layout(location = POSITION_ATTRIBUTE_LOCATION) in highp vec4 position;
#if LIGHT_COUNT
layout(location = NORMAL_ATTRIBUTE_LOCATION) in mediump vec3 normal;
#ifdef NORMAL_TEXTURE
layout(location = TANGENT_ATTRIBUTE_LOCATION) in mediump vec4 tangent;
#endif
#endif
#ifdef TEXTURED
layout(location = TEXTURECOORDINATES_ATTRIBUTE_LOCATION) in mediump vec2 textureCoordinates;
out mediump vec2 interpolatedTextureCoordinates;
#endif
#ifdef VERTEX_COLOR
layout(location = COLOR_ATTRIBUTE_LOCATION) in lowp vec4 vertexColor;
out lowp vec4 interpolatedVertexColor;
#endif
#ifdef INSTANCED_OBJECT_ID
layout(location = OBJECT_ID_ATTRIBUTE_LOCATION) in highp uint instanceObjectId;
flat out highp uint interpolatedInstanceObjectId;
#endif
#ifdef INSTANCED_TRANSFORMATION
layout(location = TRANSFORMATION_MATRIX_ATTRIBUTE_LOCATION) in highp mat4 instancedTransformationMatrix;
#if LIGHT_COUNT
layout(location = NORMAL_MATRIX_ATTRIBUTE_LOCATION) in highp mat3 instancedNormalMatrix;
#endif
#endif
#ifdef INSTANCED_TEXTURE_OFFSET
layout(location = TEXTURE_OFFSET_ATTRIBUTE_LOCATION) in mediump vec2 instancedTextureOffset;
#endif
#ifdef JOINT_COUNT
layout(location = JOINTIDS_ATTRIBUTE_LOCATION) in mediump uvec4 jointIds;
layout(location = WEIGHTS_ATTRIBUTE_LOCATION) in mediump vec4 weights;
layout(location = SECONDARY_JOINTIDS_ATTRIBUTE_LOCATION) in mediump uvec4 secondaryJointIds;
layout(location = SECONDARY_WEIGHTS_ATTRIBUTE_LOCATION) in mediump vec4 secondaryWeights;
#endif

#if LIGHT_COUNT
out mediump vec3 transformedNormal;
#ifdef NORMAL_TEXTURE
out mediump vec3 transformedTangent;
#endif
out highp vec3 transformedPosition;
#endif

void main() {
    highp mat4 placement = transformationMatrix;
#ifdef INSTANCED_TRANSFORMATION
    placement = placement * instancedTransformationMatrix;
#endif
#ifdef JOINT_COUNT
    highp uint offset = uint(gl_InstanceID) * perInstanceJointCount;
    uint primaryCount = PER_VERTEX_JOINT_COUNT;
    uint secondaryCount = SECONDARY_PER_VERTEX_JOINT_COUNT;
#ifdef DYNAMIC_PER_VERTEX_JOINT_COUNT
    primaryCount = min(primaryCount, perVertexJointCount.x);
    secondaryCount = min(secondaryCount, perVertexJointCount.y);
#endif
    highp mat4 skin = mat4(0.0);
    for (uint i = 0u; i < primaryCount; ++i) skin += weights[i] * jointMatrices[offset + jointIds[i]];
    for (uint i = 0u; i < secondaryCount; ++i) {
        skin += secondaryWeights[i] * jointMatrices[offset + secondaryJointIds[i]];
    }
    placement = placement * skin;
#endif
    highp vec4 viewPosition = placement * position;
#if LIGHT_COUNT
    transformedPosition = viewPosition.xyz / viewPosition.w;
    mediump mat3 normalPlacement = normalMatrix;
#ifdef INSTANCED_TRANSFORMATION
    normalPlacement = normalPlacement * instancedNormalMatrix;
#endif
    transformedNormal = normalPlacement * normal;
#ifdef NORMAL_TEXTURE
    transformedTangent = normalPlacement * tangent.xyz;
#endif
#endif
    gl_Position = projectionMatrix * viewPosition;
#ifdef TEXTURED
    mediump vec2 coordinates = textureCoordinates;
#ifdef INSTANCED_TEXTURE_OFFSET
    coordinates += instancedTextureOffset;
#endif
#ifdef TEXTURE_TRANSFORMATION
    coordinates = (textureMatrix * vec3(coordinates, 1.0)).xy;
#endif
    interpolatedTextureCoordinates = coordinates;
#endif
#ifdef VERTEX_COLOR
    interpolatedVertexColor = vertexColor;
#endif
#ifdef INSTANCED_OBJECT_ID
    interpolatedInstanceObjectId = instanceObjectId;
#endif
}
)";

// Output alpha comes from the ambient term and the model colour; lights add to rgb only. A light
// position with w = 0 is a direction, since the surface position drops out; with w = 1 it is a
// point, without falloff over distance. A light whose colour has alpha 0 is skipped, otherwise
// that alpha scales its strength. The alpha test runs before modelColour is multiplied in, so
// fading a model through its model colour discards no extra fragments. TEXTURED is derived here
// from the single texture defines, whereas the vertex stage receives it ready-made.
constexpr std::string_view kFragment = R"(
#if defined(AMBIENT_TEXTURE) || defined(DIFFUSE_TEXTURE) || defined(SPECULAR_TEXTURE) || defined(NORMAL_TEXTURE)
#define TEXTURED
#endif
#ifdef EXPLICIT_UNIFORM_LOCATION
layout(location = 90)
#endif
uniform lowp vec4 modelColour;
#ifdef AMBIENT_TEXTURE
#ifdef EXPLICIT_TEXTURE_LAYER
layout(binding = 0)
#endif
uniform lowp sampler2D ambientTexture;
#endif
#ifdef EXPLICIT_UNIFORM_LOCATION
layout(location = 4)
#endif
uniform lowp vec4 ambientColor;
#if LIGHT_COUNT
uniform bool double_sided;
#ifdef DIFFUSE_TEXTURE
#ifdef EXPLICIT_TEXTURE_LAYER
layout(binding = 1)
#endif
uniform lowp sampler2D diffuseTexture;
#endif
#ifdef EXPLICIT_UNIFORM_LOCATION
layout(location = 5)
#endif
uniform lowp vec4 diffuseColor;
#ifdef SPECULAR_TEXTURE
#ifdef EXPLICIT_TEXTURE_LAYER
layout(binding = 2)
#endif
uniform lowp sampler2D specularTexture;
#endif
#ifdef NORMAL_TEXTURE
#ifdef EXPLICIT_TEXTURE_LAYER
layout(binding = 3)
#endif
uniform lowp sampler2D normalTexture;
#endif
#ifdef EXPLICIT_UNIFORM_LOCATION
layout(location = 6)
#endif
uniform lowp vec4 specularColor;
#ifdef EXPLICIT_UNIFORM_LOCATION
layout(location = 7)
#endif
uniform mediump float shininess;
#ifdef EXPLICIT_UNIFORM_LOCATION
layout(location = 12)
#endif
uniform highp vec4 lightPositions[LIGHT_COUNT];
#ifdef EXPLICIT_UNIFORM_LOCATION
layout(location = LIGHT_COLORS_LOCATION)
#endif
uniform lowp vec4 lightColors[LIGHT_COUNT];
#endif
#ifdef ALPHA_MASK
#ifdef EXPLICIT_UNIFORM_LOCATION
layout(location = 8)
#endif
uniform lowp float alphaMask;
#endif
#ifdef OBJECT_ID
#ifdef EXPLICIT_UNIFORM_LOCATION
layout(location = 9)
#endif
uniform highp uint objectId;
#endif

#if LIGHT_COUNT
in mediump vec3 transformedNormal;
#ifdef NORMAL_TEXTURE
in mediump vec3 transformedTangent;
#endif
in highp vec3 transformedPosition;
#endif
#ifdef TEXTURED
in mediump vec2 interpolatedTextureCoordinates;
#endif
#ifdef VERTEX_COLOR
in lowp vec4 interpolatedVertexColor;
#endif
#ifdef INSTANCED_OBJECT_ID
flat in highp uint interpolatedInstanceObjectId;
#endif

layout(location = COLOR_OUTPUT_ATTRIBUTE_LOCATION) out lowp vec4 fragmentColor;
#ifdef OBJECT_ID
layout(location = OBJECT_ID_OUTPUT_ATTRIBUTE_LOCATION) out highp uint fragmentObjectId;
#endif

void main() {
    lowp vec4 ambient = ambientColor;
#ifdef AMBIENT_TEXTURE
    ambient *= texture(ambientTexture, interpolatedTextureCoordinates);
#endif
#ifdef VERTEX_COLOR
    ambient *= interpolatedVertexColor;
#endif
    fragmentColor = ambient;
#if LIGHT_COUNT
    lowp vec4 diffuse = diffuseColor;
#ifdef DIFFUSE_TEXTURE
    diffuse *= texture(diffuseTexture, interpolatedTextureCoordinates);
#endif
#ifdef VERTEX_COLOR
    diffuse *= interpolatedVertexColor;
#endif
    mediump vec3 n = normalize(transformedNormal);
    if (double_sided && !gl_FrontFacing) n = -n;
#ifdef NORMAL_TEXTURE
    mediump vec3 t = normalize(transformedTangent);
    mediump mat3 tbn = mat3(t, normalize(cross(n, t)), n);
    n = tbn * (texture(normalTexture, interpolatedTextureCoordinates).rgb * 2.0 - vec3(1.0));
#endif
    for (int i = 0; i < LIGHT_COUNT; ++i) {
        lowp vec4 light = lightColors[i];
        if (light.a == 0.0) continue;
        highp vec3 toLight = lightPositions[i].xyz - transformedPosition * lightPositions[i].w;
        mediump float intensity = max(0.0, dot(n, normalize(toLight)));
        fragmentColor.rgb += diffuse.rgb * light.rgb * intensity * (light.a * diffuse.a);
    }
#endif
#ifdef ALPHA_MASK
    if (fragmentColor.a <= alphaMask) discard;
#endif
    fragmentColor *= modelColour;
#ifdef OBJECT_ID
    fragmentObjectId = objectId;
#ifdef INSTANCED_OBJECT_ID
    fragmentObjectId += interpolatedInstanceObjectId;
#endif
#endif
}
)";

// Prints the message on the error output and stops: the caller broke the variant's contract.
[[noreturn]] void Fail(const std::string& message) {
    { platform::OutputLine(platform::OutputChannel::Error) << message; }
    // Ends the process without unwinding the stack. Callers depend on control not coming back: the
    // code after their checks assumes that the checks held.
    std::abort();
}

// True when at least one of the four texture flags is set; this decides whether texture
// coordinates are passed between the stages.
bool Textured(NPhong::Flags flags) {
    return (flags &
            (NPhong::AmbientTexture | NPhong::DiffuseTexture | NPhong::SpecularTexture | NPhong::NormalTexture)) != 0;
}

// Compares with the whole flag instead of testing for non-zero, because some flags contain others.
// InstancedObjectId is 256 | 128: with just ObjectId (128) set, the masked value is 128, not 384,
// so the result is false. The other way round, InstancedObjectId also answers true for ObjectId.
bool HasFlag(NPhong::Flags flags, NPhong::Flags flag) { return (flags & flag) == flag; }

// Tests the per-vertex counts too, because the public VertexSource can be called with a
// configuration that has not been through CheckConfiguration.
bool Skinned(const NPhong::Configuration& c) {
    return c.jointCount != 0 && (c.perVertexJointCount != 0 || c.secondaryPerVertexJointCount != 0);
}

// Stops on combinations the shader text cannot serve, before anything is compiled.
// InstancedTextureOffset includes TextureTransformation, so it needs a texture flag as well.
void CheckConfiguration(const NPhong::Configuration& c) {
    if (HasFlag(c.flags, NPhong::TextureTransformation) && !Textured(c.flags)) {
        Fail("Shaders::NPhong: texture transformation enabled but the shader is not textured");
    }
    // Without joints the per-vertex counts are not looked at, whatever they hold; Skinned then
    // leaves them out of the shader.
    if (c.jointCount == 0) return;
    const char* opening = "Shaders::PhongGL::Configuration::setJointCount(): expected at most 4";
    if (c.perVertexJointCount > kMaxPerVertexJoints) {
        Fail(fmt::format("{} per-vertex joints, got {}", opening, c.perVertexJointCount));
    }
    if (c.secondaryPerVertexJointCount > kMaxPerVertexJoints) {
        Fail(fmt::format("{} secondary per-vertex joints, got {}", opening, c.secondaryPerVertexJointCount));
    }
    // One of the two sets may be empty: 0 primary and 4 secondary joints pass, 0 and 0 do not.
    if (c.perVertexJointCount == 0 && c.secondaryPerVertexJointCount == 0) {
        Fail(
            "Shaders::PhongGL::Configuration::setJointCount(): count has to be zero if per-vertex joint count is "
            "zero");
    }
}

// An absent feature must produce no line at all: the stage texts test these names with #ifdef or
// defined(), so even a define with the value 0 would switch the feature on.
std::string Define(bool on, const char* name) { return on ? fmt::format("#define {}\n", name) : std::string(); }

// Runs inside the constructor's initializer list, so a bad configuration ends the process before a
// program is built. Both stages get the same configuration, which keeps the outputs of one matched
// to the inputs of the other.
platform::gl::Program Build(const NPhong::Configuration& configuration) {
    CheckConfiguration(configuration);
    return NShader_SpriteImpl::BuildBuiltIn(NPhong::VertexSource(configuration), NPhong::FragmentSource(configuration));
}

}  // namespace

// Defines come first, then the compatibility macros and attribute locations, and the stage body
// last, because the preprocessor sees only what stands above a line.
std::string NPhong::VertexSource(const Configuration& c) {
    std::string text = "//#version 100\n";
    // The vertex stage needs to know only that some texture is used, not which one, apart from the
    // normal map, which also brings in the tangent.
    text += Define(Textured(c.flags), "TEXTURED");
    text += Define(HasFlag(c.flags, NormalTexture), "NORMAL_TEXTURE");
    text += Define(HasFlag(c.flags, VertexColor), "VERTEX_COLOR");
    text += Define(HasFlag(c.flags, TextureTransformation), "TEXTURE_TRANSFORMATION");
    // Written even when it is 0, unlike the feature names, because the stage texts test it with
    // #if and use it as a number.
    text += fmt::format("#define LIGHT_COUNT {}\n", c.lightCount);
    text += Define(HasFlag(c.flags, InstancedObjectId), "INSTANCED_OBJECT_ID");
    text += Define(HasFlag(c.flags, InstancedTransformation), "INSTANCED_TRANSFORMATION");
    text += Define(HasFlag(c.flags, InstancedTextureOffset), "INSTANCED_TEXTURE_OFFSET");
    if (Skinned(c)) {
        // Written one define at a time: the counts are plain numbers with a u suffix.
        text += fmt::format("#define JOINT_COUNT {}\n", c.jointCount);
        // The suffix is needed because the shader stores both counts in uint variables and GLSL ES
        // does not convert int to uint implicitly; 4 becomes 4u. A count of 0 becomes 0u, and its
        // loop then does not run. JOINT_COUNT just sizes an array and does without the suffix.
        text += fmt::format("#define PER_VERTEX_JOINT_COUNT {}u\n", c.perVertexJointCount);
        text += fmt::format("#define SECONDARY_PER_VERTEX_JOINT_COUNT {}u\n", c.secondaryPerVertexJointCount);
    }
    text += Define(HasFlag(c.flags, DynamicPerVertexJointCount), "DYNAMIC_PER_VERTEX_JOINT_COUNT");
    text += kCompatibility;
    text += kAttributeLocations;
    text += kVertex;
    return text;
}

// Takes the texture flags one by one, since each decides on a sampler of its own. Both object id
// names are written for InstancedObjectId, because the instance's id is added inside the block
// that OBJECT_ID opens.
std::string NPhong::FragmentSource(const Configuration& c) {
    std::string text = "//#version 100\n";
    text += Define(HasFlag(c.flags, AmbientTexture), "AMBIENT_TEXTURE");
    text += Define(HasFlag(c.flags, DiffuseTexture), "DIFFUSE_TEXTURE");
    text += Define(HasFlag(c.flags, SpecularTexture), "SPECULAR_TEXTURE");
    text += Define(HasFlag(c.flags, NormalTexture), "NORMAL_TEXTURE");
    text += Define(HasFlag(c.flags, VertexColor), "VERTEX_COLOR");
    text += Define(HasFlag(c.flags, AlphaMask), "ALPHA_MASK");
    text += Define(HasFlag(c.flags, ObjectId), "OBJECT_ID");
    text += Define(HasFlag(c.flags, InstancedObjectId), "INSTANCED_OBJECT_ID");
    // Has to equal the count in the vertex stage: the normal and position passed between the
    // stages exist only when it is not 0.
    text += fmt::format("#define LIGHT_COUNT {}\n", c.lightCount);
    text += fmt::format("#define LIGHT_COLORS_LOCATION {}\n", kLightPositionsLocation + c.lightCount);
    text += kCompatibility;
    text += kAttributeLocations;
    text += kFragment;
    return text;
}

// The flags and counts are in place before the body runs, which Has and the setters called below
// rely on. Joints count as 0 when the configuration is not skinned, and this closes the joint
// setters to anything but an empty list.
NPhong::NPhong(const Configuration& c)
    : _flags(c.flags),
      _lightCount(c.lightCount),
      _program(Build(c)),
      _lightColorsUniform(static_cast<int>(kLightPositionsLocation + c.lightCount)),
      _jointCount(Skinned(c) ? c.jointCount : 0),
      _perVertexJointCount(c.perVertexJointCount),
      _secondaryPerVertexJointCount(c.secondaryPerVertexJointCount) {
    // Locations are asked for by name because the explicit ones in the shader text apply only from
    // GLSL ES 3.10 or desktop 4.30; below that the linker picks them.
    const auto location = [this](const char* name) { return _program.UniformLocation(name); };
    if (Has(DynamicPerVertexJointCount)) _perVertexJointCountUniform = location("perVertexJointCount");
    _transformationMatrixUniform = location("transformationMatrix");
    if (Has(TextureTransformation)) _textureMatrixUniform = location("textureMatrix");
    _projectionMatrixUniform = location("projectionMatrix");
    _ambientColorUniform = location("ambientColor");
    // These uniforms are declared only for lit variants. Without lights the members keep their
    // in-class values, which need not belong to a matching uniform; the setters therefore check
    // the light count before writing, except setDoubleSided, whose location stays -1.
    if (_lightCount) {
        _normalMatrixUniform = location("normalMatrix");
        _diffuseColorUniform = location("diffuseColor");
        _lightPositionsUniform = location("lightPositions");
        _lightColorsUniform = location("lightColors");
        _doubleSidedUniform = location("double_sided");
    }
    if (Has(AlphaMask)) _alphaMaskUniform = location("alphaMask");
    if (Has(ObjectId)) _objectIdUniform = location("objectId");
    if (_jointCount) {
        _jointMatricesUniform = location("jointMatrices");
        _perInstanceJointCountUniform = location("perInstanceJointCount");
    }
    _modelColourUniform = location("modelColour");
    // Each sampler is pointed once at the unit that its bind method uses, so later binding only
    // has to change the texture on that unit.
    if (Has(AmbientTexture)) Set(location("ambientTexture"), kAmbientUnit);
    if (_lightCount) {
        if (Has(DiffuseTexture)) Set(location("diffuseTexture"), kDiffuseUnit);
        if (Has(SpecularTexture)) Set(location("specularTexture"), kSpecularUnit);
        if (Has(NormalTexture)) Set(location("normalTexture"), kNormalUnit);
    }

    // Starts at the full compiled counts. A GL uniform begins at zero, and the shader takes the
    // smaller of uniform and compiled count, so without this call no joint would contribute and
    // the skin matrix would be all zeros.
    if (Has(DynamicPerVertexJointCount)) setPerVertexJointCount(_perVertexJointCount, _secondaryPerVertexJointCount);
    // White leaves an ambient texture unchanged. Without one, black leaves the colour to the
    // lights, while alpha 1 keeps the surface opaque, as the lights add no alpha.
    setAmbientColor(Has(AmbientTexture) ? glm::vec4(1.f) : glm::vec4(0.f, 0.f, 0.f, 1.f));
    setTransformationMatrix(glm::mat4(1.f));
    setProjectionMatrix(glm::mat4(1.f));
    if (_lightCount) {
        setDiffuseColor(glm::vec4(1.f));
        // Alpha 1 is full strength here, so every light starts switched on in white.
        setLightColors(std::vector<glm::vec4>(_lightCount, glm::vec4(1.f)));
        setNormalMatrix(glm::mat3(1.f));
        setDoubleSided(false);
    }
    if (Has(TextureTransformation)) setTextureMatrix(glm::mat3(1.f));
    if (Has(AlphaMask)) setAlphaMask(0.5f);
    // With identity matrices a mesh whose weights sum to 1 appears in its unposed shape; matrices
    // left at zero would collapse it.
    if (_jointCount) setJointMatrices(std::vector<glm::mat4>(_jointCount, glm::mat4(1.f)));
}

// The normal matrix is not derived from this one, so a lit variant needs setNormalMatrix along
// with it. Light positions are compared with vertices after this matrix, so they must be given in
// that same space.
NPhong& NPhong::setTransformationMatrix(const glm::mat4& matrix) {
    Set(_transformationMatrixUniform, matrix);
    return *this;
}

NPhong& NPhong::setProjectionMatrix(const glm::mat4& matrix) {
    Set(_projectionMatrixUniform, matrix);
    return *this;
}

// Ignored without lights. For rotation and uniform scale the upper 3x3 part of the transformation
// will do; uneven scale needs its inverse transpose. With scale (2, 1, 1), the normal (1, 1, 0)
// has to become (0.5, 1, 0) to stay perpendicular to the surface.
NPhong& NPhong::setNormalMatrix(const glm::mat3& matrix) {
    if (_lightCount) Set(_normalMatrixUniform, matrix);
    return *this;
}

// Coordinates are extended with a 1, so the third column is the translation: (0.5, 0, 1) there
// shifts by half a texture.
NPhong& NPhong::setTextureMatrix(const glm::mat3& matrix) {
    if (!Has(TextureTransformation)) {
        Fail("Shaders::NPhong::setTextureMatrix(): the shader was not created with texture transformation enabled");
    }
    Set(_textureMatrixUniform, matrix);
    return *this;
}

// Its alpha, times that of the ambient texture and vertex colour where used, is what the alpha
// mask tests.
NPhong& NPhong::setAmbientColor(const glm::vec4& colour) {
    Set(_ambientColorUniform, colour);
    return *this;
}

// Alpha here weakens the lit part instead of making the surface transparent: 0.5 halves what each
// light adds.
NPhong& NPhong::setDiffuseColor(const glm::vec4& colour) {
    if (_lightCount) Set(_diffuseColorUniform, colour);
    return *this;
}

// Scales the finished colour, alpha included. The constructor leaves this uniform unset, and GL
// starts it at zero, which would blank the output, so call this before the first draw.
NPhong& NPhong::setModelColour(const glm::vec4& colour) {
    Set(_modelColourUniform, colour);
    return *this;
}

// GL accepts an integer for a bool uniform. The flag only turns the normal of back faces; whether
// they are drawn at all depends on GL's face culling state.
NPhong& NPhong::setDoubleSided(bool doubleSided) {
    // A variant without lights has no such uniform; -1 writes nothing.
    Set(_doubleSidedUniform, doubleSided ? 1 : 0);
    return *this;
}

// Fragments with alpha equal to the mask are dropped too, so a mask of 0 still removes fully
// transparent ones.
NPhong& NPhong::setAlphaMask(float mask) {
    if (!Has(AlphaMask)) Fail("Shaders::NPhong::setAlphaMask(): the shader was not created with alpha mask enabled");
    Set(_alphaMaskUniform, mask);
    return *this;
}

// With InstancedObjectId the instance's own id is added on top: 100 here and 7 on the instance
// give 107.
NPhong& NPhong::setObjectId(std::uint32_t id) {
    if (!Has(ObjectId)) Fail("Shaders::NPhong::setObjectId(): the shader was not created with object ID enabled");
    Set(_objectIdUniform, id);
    return *this;
}

// The number of positions must match exactly; a variant without lights accepts only an empty list
// and writes nothing.
NPhong& NPhong::setLightPositions(std::span<const glm::vec4> positions) {
    if (positions.size() != _lightCount) {
        Fail(fmt::format("Shaders::NPhong::setLightPositions(): expected {} items but got {}", _lightCount,
                         positions.size()));
    }
    if (_lightCount) Set(_lightPositionsUniform, positions);
    return *this;
}

// The span points into the list's temporary array, which lives until the caller's full expression
// ends and so outlasts this call.
NPhong& NPhong::setLightPositions(std::initializer_list<glm::vec4> positions) {
    return setLightPositions(std::span<const glm::vec4>(positions.begin(), positions.size()));
}

NPhong& NPhong::setLightPosition(std::uint32_t id, const glm::vec4& position) {
    if (id >= _lightCount) {
        Fail(fmt::format("Shaders::NPhong::setLightPosition(): light ID {} is out of bounds for {} lights", id,
                         _lightCount));
    }
    // Addresses one array element as base location plus index, so location 12 and id 1 give 13;
    // this relies on the elements having consecutive locations. The bounds check above also stops
    // each call on an unlit variant.
    Set(_lightPositionsUniform + static_cast<int>(id), position);
    return *this;
}

// The rgb part is the light's colour and alpha its strength; alpha 0 switches a light off without
// changing the count compiled into the shader.
NPhong& NPhong::setLightColors(std::span<const glm::vec4> colours) {
    if (colours.size() != _lightCount) {
        Fail(fmt::format("Shaders::NPhong::setLightColors(): expected {} items but got {}", _lightCount,
                         colours.size()));
    }
    if (_lightCount) Set(_lightColorsUniform, colours);
    return *this;
}

NPhong& NPhong::setLightColors(std::initializer_list<glm::vec4> colours) {
    return setLightColors(std::span<const glm::vec4>(colours.begin(), colours.size()));
}

NPhong& NPhong::setLightColor(std::uint32_t id, const glm::vec4& colour) {
    if (id >= _lightCount) {
        Fail(fmt::format("Shaders::NPhong::setLightColor(): light ID {} is out of bounds for {} lights", id,
                         _lightCount));
    }
    Set(_lightColorsUniform + static_cast<int>(id), colour);
    return *this;
}

// A shorter list is allowed and leaves the remaining matrices as they were. The limit covers all
// instances of a draw together: 3 instances of 20 joints need a joint count of 60.
NPhong& NPhong::setJointMatrices(std::span<const glm::mat4> matrices) {
    if (matrices.size() > _jointCount) {
        Fail(fmt::format("Shaders::PhongGL::setJointMatrices(): expected at most {} items but got {}", _jointCount,
                         matrices.size()));
    }
    if (_jointCount) Set(_jointMatricesUniform, matrices);
    return *this;
}

NPhong& NPhong::setJointMatrices(std::initializer_list<glm::mat4> matrices) {
    return setJointMatrices(std::span<const glm::mat4>(matrices.begin(), matrices.size()));
}

// The id runs over the whole array, not over one instance: joint 3 of instance 2, at 20 joints per
// instance, is id 43.
NPhong& NPhong::setJointMatrix(std::uint32_t id, const glm::mat4& matrix) {
    if (id >= _jointCount) {
        Fail(fmt::format("Shaders::PhongGL::setJointMatrix(): joint ID {} is out of bounds for {} joints", id,
                         _jointCount));
    }
    Set(_jointMatricesUniform + static_cast<int>(id), matrix);
    return *this;
}

// The constructor does not set this, and GL starts it at zero, so until it is called every
// instance reads the same matrices from the start of the array.
NPhong& NPhong::setPerInstanceJointCount(std::uint32_t count) {
    // A variant without joints has no such uniform; -1 writes nothing.
    Set(_perInstanceJointCountUniform, count);
    return *this;
}

// Lets one program draw meshes with fewer joint influences than it was compiled for. Leaving out
// the second argument turns the secondary set off. Weights beyond the count are dropped without
// rescaling: of 0.5, 0.3 and 0.2, a count of 2 keeps a sum of 0.8.
NPhong& NPhong::setPerVertexJointCount(std::uint32_t count, std::uint32_t secondaryCount) {
    const char* opening = "Shaders::PhongGL::setPerVertexJointCount():";
    if (!Has(DynamicPerVertexJointCount)) {
        Fail(fmt::format("{} the shader was not created with dynamic per-vertex joint count enabled", opening));
    }
    if (count > _perVertexJointCount) {
        Fail(fmt::format("{} expected at most {} per-vertex joints, got {}", opening, _perVertexJointCount, count));
    }
    if (secondaryCount > _secondaryPerVertexJointCount) {
        Fail(fmt::format("{} expected at most {} secondary per-vertex joints, got {}", opening,
                         _secondaryPerVertexJointCount, secondaryCount));
    }
    Set(_perVertexJointCountUniform, glm::uvec2(count, secondaryCount));
    return *this;
}

// Texture units belong to the GL context, not to this program, so a texture bound to the same unit
// later, for another program, replaces this one.
NPhong& NPhong::bindAmbientTexture(const platform::gl::Texture2D& texture) {
    if (!Has(AmbientTexture)) {
        Fail("Shaders::NPhong::bindAmbientTexture(): the shader was not created with ambient texture enabled");
    }
    texture.Bind(kAmbientUnit);
    return *this;
}

NPhong& NPhong::bindDiffuseTexture(const platform::gl::Texture2D& texture) {
    if (!Has(DiffuseTexture)) {
        Fail("Shaders::NPhong::bindDiffuseTexture(): the shader was not created with diffuse texture enabled");
    }
    // The sampler is declared only in lit variants; without lights the call leaves the unit alone.
    if (_lightCount) texture.Bind(kDiffuseUnit);
    return *this;
}

NPhong& NPhong::bindSpecularTexture(const platform::gl::Texture2D& texture) {
    if (!Has(SpecularTexture)) {
        Fail("Shaders::NPhong::bindSpecularTexture(): the shader was not created with specular texture enabled");
    }
    if (_lightCount) texture.Bind(kSpecularUnit);
    return *this;
}

// Texels are mapped from 0..1 to -1..1, so (0.5, 0.5, 1) means the unchanged surface normal. The
// mesh has to supply tangents, from which the shader builds the basis.
NPhong& NPhong::bindNormalTexture(const platform::gl::Texture2D& texture) {
    if (!Has(NormalTexture)) {
        Fail("Shaders::NPhong::bindNormalTexture(): the shader was not created with normal texture enabled");
    }
    if (_lightCount) texture.Bind(kNormalUnit);
    return *this;
}

// Looser than the single bind methods: it asks for just one texture flag of any kind and does not
// check each argument against its own flag or the light count.
NPhong& NPhong::bindTextures(const platform::gl::Texture2D* ambient, const platform::gl::Texture2D* diffuse,
                             const platform::gl::Texture2D* specular, const platform::gl::Texture2D* normal) {
    if (!Textured(_flags)) {
        Fail("Shaders::NPhong::bindTextures(): the shader was not created with any textures enabled");
    }
    // Textures and units are paired by index, so both arrays must keep the same order.
    const platform::gl::Texture2D* textures[] = {ambient, diffuse, specular, normal};
    const int units[] = {kAmbientUnit, kDiffuseUnit, kSpecularUnit, kNormalUnit};
    for (std::size_t i = 0; i < 4; ++i) {
        // A null pointer skips its unit, which keeps whatever was bound there before.
        if (textures[i]) textures[i]->Bind(static_cast<unsigned>(units[i]));
    }
    return *this;
}

}  // namespace tdl
