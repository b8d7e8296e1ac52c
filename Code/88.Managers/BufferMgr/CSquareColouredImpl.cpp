/*
 * Draws a unit square in one colour with a small program of its own. The mesh is built at
 * construction and the program on the first Render, which then sets colour and matrix before each
 * draw. The colour travels from the vertex stage to the fragment stage unchanged.
 */
#include "88.Managers/BufferMgr/CSquareColouredImpl.h"

#include <glm/vec4.hpp>

#include "88.Managers/BufferMgr/GlmColour.h"
#include "88.Managers/ResourceMgrs/ShaderMgr/Shaders/SpriteImpl/BuiltInGlsl.h"
#include "88.Managers/ResourceMgrs/ShaderMgr/Shaders/SpriteImpl/NShader_SpriteImpl.h"
#include "Platform/Gl/Mesh.h"

namespace tdl {

namespace {

constexpr int kFloatsPerVertex = 3;
// The same corner order as the sprite quad.
constexpr float kSquare[] = {0, 0, 0, 0, 1, 0, 1, 0, 0, 1, 1, 0};

}  // namespace

// The square's own program: the base uniforms and nothing else.
class CSquareColouredImplShader : public NShader_SpriteImpl {
public:
    CSquareColouredImplShader()
        : NShader_SpriteImpl(BuildBuiltIn(CSquareColouredImpl::VertexSource(), CSquareColouredImpl::FragmentSource())) {
        InitBaseUniforms();
    }
};

const std::string& CSquareColouredImpl::VertexSource() {
    // Put together on the first call and kept for the life of the process, so the returned
    // reference stays valid.
    static const std::string text = std::string(BuiltInGlsl::kQuadVertexInputs) + R"(out lowp vec4 v_colour;
void main() {
    gl_Position = transformationProjectionMatrix * vec4(position, 1.0);
    v_colour = colour;
}
)";
    return text;
}

const std::string& CSquareColouredImpl::FragmentSource() {
    static const std::string text = BuiltInGlsl::Fragment({R"(
in lowp vec4 v_colour;
out vec4 FragColor;
void main() {
    FragColor = v_colour;
}
)"});
    return text;
}

CSquareColouredImpl::CSquareColouredImpl() {
    // A vertex is a position and nothing more, so the stride also serves as the component count.
    static constexpr platform::gl::Mesh::Attribute kAttributes[] = {
        {NShader_SpriteImpl::kPositionLocation, kFloatsPerVertex, 0}};
    mesh = std::make_shared<platform::gl::Mesh>(platform::gl::Mesh::Create(
        kSquare, kFloatsPerVertex, kAttributes, platform::gl::VertexArray::Primitive::triangleStrip));
}

CSquareColouredImpl::~CSquareColouredImpl() = default;

void CSquareColouredImpl::Render(const glm::mat4& matrix, const CoreMath::Colour& colour) {
    // The program is kept for later draws; the colour is brought from 0..255 channels to the form
    // the program takes.
    if (!shader) shader = std::make_shared<CSquareColouredImplShader>();
    shader->SetColour(ToUnitColour(colour));
    shader->SetTransformationProjectionMatrix(matrix);
    mesh->Draw();
}

}  // namespace tdl
