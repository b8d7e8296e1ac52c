/*
 * Draws a skybox: a cube around the origin whose own corner positions serve as the directions into
 * the cube map. Control enters at RenderObject, which fills the caller's empty pointer and goes on
 * only with a cube map that has a texture; Render then decides what is visible, and Draw sets
 * blending and uniforms and draws the mesh. The shader class takes its sources from the two static
 * functions, which need no cube buffer to exist, so it can be built inside the constructor.
 */
#include "88.Managers/BufferMgr/CCubeBufferImpl.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <array>
#include <glm/vec4.hpp>

#include "88.Managers/BufferMgr/GlmColour.h"
#include "88.Managers/RenderMgr/GLState/GLState.h"
#include "88.Managers/RenderMgr/GLState/RendererStatus.h"
#include "88.Managers/ResourceMgrs/ShaderMgr/Shaders/SpriteImpl/BuiltInGlsl.h"
#include "88.Managers/ResourceMgrs/ShaderMgr/Shaders/SpriteImpl/NShader_SpriteImpl.h"
#include "88.Managers/ResourceMgrs/TextureMgr/TextureCube.h"
#include "Platform/Gl/CubeTexture.h"
#include "Platform/Gl/Mesh.h"

namespace tdl {

namespace {

constexpr int kFloatsPerVertex = 3;
constexpr int kCubeMapUnit = 0;
// The colour of skybox outlines.
constexpr CoreMath::Colour kOutlineColour{0, 0, 255, 255};
// Six faces of two triangles each.
constexpr float kCube[] = {
    -1, 1,  -1, -1, -1, -1, 1,  -1, -1, 1,  -1, -1, 1,  1,  -1, -1, 1,  -1,  // z = -1
    -1, -1, 1,  -1, -1, -1, -1, 1,  -1, -1, 1,  -1, -1, 1,  1,  -1, -1, 1,   // x = -1
    1,  -1, -1, 1,  -1, 1,  1,  1,  1,  1,  1,  1,  1,  1,  -1, 1,  -1, -1,  // x = 1
    -1, -1, 1,  -1, 1,  1,  1,  1,  1,  1,  1,  1,  1,  -1, 1,  -1, -1, 1,   // z = 1
    -1, 1,  -1, 1,  1,  -1, 1,  1,  1,  1,  1,  1,  -1, 1,  1,  -1, 1,  -1,  // y = 1
    -1, -1, -1, -1, -1, 1,  1,  -1, -1, 1,  -1, -1, -1, -1, 1,  1,  -1, 1,   // y = -1
};

}  // namespace

// The cube's program: the base uniforms and the cube map on unit 0.
class CubeBufferShaderImpl : public NShader_SpriteImpl {
public:
    CubeBufferShaderImpl()
        : NShader_SpriteImpl(BuildBuiltIn(CCubeBufferImpl::VertexSource(), CCubeBufferImpl::FragmentSource())) {
        InitBaseUniforms();
        SetSampler("skyboxSampler", kCubeMapUnit);
    }
};

// The text is put together at the first call and kept, so the returned reference stays valid. The
// direction handed on is the untransformed position: the matrix moves a point on the screen, but
// the point keeps its place in the cube map.
const std::string& CCubeBufferImpl::VertexSource() {
    static const std::string text = std::string(BuiltInGlsl::kQuadVertexInputs) + R"(out highp vec4 v_texCoords;
out lowp vec4 v_colour;
void main() {
    gl_Position = transformationProjectionMatrix * vec4(position, 1.0);
    v_texCoords = vec4(position, 1.0);
    v_colour = colour;
}
)";
    return text;
}

const std::string& CCubeBufferImpl::FragmentSource() {
    static const std::string text = BuiltInGlsl::Fragment({R"(
uniform lowp samplerCube skyboxSampler;
in highp vec4 v_texCoords;
in lowp vec4 v_colour;
out vec4 FragColor;
void main() {
    FragColor = v_colour * texture(skyboxSampler, v_texCoords.xyz);
}
)"});
    return text;
}

// The 108 floats of kCube make 36 unindexed vertices. Position is the one attribute, since the
// sampling direction is taken from it.
CCubeBufferImpl::CCubeBufferImpl() {
    static constexpr platform::gl::Mesh::Attribute kAttributes[] = {
        {NShader_SpriteImpl::kPositionLocation, kFloatsPerVertex, 0}};
    mesh = std::make_shared<platform::gl::Mesh>(platform::gl::Mesh::Create(
        kCube, kFloatsPerVertex, kAttributes, platform::gl::VertexArray::Primitive::triangles));
    shader = std::make_shared<CubeBufferShaderImpl>();
}

CCubeBufferImpl::~CCubeBufferImpl() = default;

void CCubeBufferImpl::RenderObject(std::shared_ptr<CCubeBufferImpl>& impl, const glm::mat4& matrix, TextureCube& cube,
                                   const CoreMath::Colour& colour) {
    // The cube is built even while the map has no texture, so a later call finds it ready.
    if (!impl) impl = std::make_shared<CCubeBufferImpl>();
    if (const platform::gl::CubeTexture* map = cube.getTextureToRender()) impl->Render(matrix, *map, colour);
}

void CCubeBufferImpl::Render(const glm::mat4& matrix, const platform::gl::CubeTexture& cube,
                             const CoreMath::Colour& colour) {
    const glm::vec4 tint = ToUnitColour(colour);
    if (tint.a > 0.f) Draw(matrix, cube, tint);
    // The bounding-box display's outline, also of a transparent skybox.
    if (CGLState::Exists()) {
        // The cube is 2 units wide on every axis, from -1 to 1, so the outline's matrix is doubled
        // to match it. glm keeps a matrix as 16 floats, column after column, which is the order
        // copied into the array below.
        const glm::mat4 outline = glm::scale(matrix, glm::vec3(2.f, 2.f, 2.f));
        std::array<float, 16> columns{};
        std::copy_n(&outline[0][0], columns.size(), columns.begin());
        CGLState::GetInstance().RenderWireframe(CoreMath::Matrix4(columns), kOutlineColour, false);
    }
}

void CCubeBufferImpl::Draw(const glm::mat4& matrix, const platform::gl::CubeTexture& cube, const glm::vec4& tint) {
    CheckRendererStatus(__FILE__, __LINE__);
    CGLState::SetBlendMode(BlendAlpha);
    shader->SetColour(tint);
    shader->SetTransformationProjectionMatrix(matrix);
    cube.Bind(kCubeMapUnit);
    mesh->Draw();
    // The render manager's default blend mode.
    CGLState::SetBlendMode(BlendAlpha);
    CheckRendererStatus(__FILE__, __LINE__);
}

}  // namespace tdl
