/*
 * Holds the quad that carries an off-screen picture to the bound framebuffer, and picks the
 * program that draws it. Create builds the flat program first, then uploads the vertices and
 * describes their layout; Draw reuses all of it each time. Blending, depth test and framebuffer
 * are left as the caller set them.
 */
#include "88.Managers/RenderMgr/RenderBufferImpl.h"

#include <fmt/format.h>
#include <array>

#include "81.Components/Shader/NShader.h"
#include "88.Managers/ResourceMgrs/ShaderMgr/Shaders/SpriteImpl/NShader_SpriteImpl.h"
#include "90.Utility/Log/Log.h"
#include "Platform/Gl/FlatProgram.h"

namespace tdl {

namespace {

constexpr int kFloatsPerVertex = 5;  // position x, y, z, then texture u, v
constexpr int kVertexCount = 6;
constexpr int kStride = kFloatsPerVertex * static_cast<int>(sizeof(float));
// Texture coordinates follow the three position floats: byte 12 of a 20-byte vertex.
constexpr std::size_t kTextureOffset = 3 * sizeof(float);
constexpr glm::vec4 kWhite{1.f, 1.f, 1.f, 1.f};

}  // namespace

CRenderMgr::BufferImpl::BufferImpl(platform::gl::Buffer vertices, platform::gl::VertexArray mesh,
                                   std::shared_ptr<platform::gl::FlatProgram> flat)
    : _vertices(std::move(vertices)), _mesh(std::move(mesh)), _flat(std::move(flat)) {}

std::shared_ptr<CRenderMgr::BufferImpl> CRenderMgr::BufferImpl::Create(int width, int height) {
    std::string error;
    // Drawn in white only: the untinted form leaves the product out.
    auto flat = platform::gl::FlatProgram::BuildUntinted(error);
    if (!flat) {
        LogOrPrint(fmt::format("the screen quad's program does not build: {}", error), LOG_ERROR);
        return nullptr;
    }
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    // Two triangles share the diagonal from (0, 0) to (w, h). The size is baked into the vertices,
    // so another size needs a new object, which Init makes.
    const std::array<float, kFloatsPerVertex* kVertexCount> vertices = {
        0.f, 0.f, 0.f, 0.f, 1.f,  //
        w,   0.f, 0.f, 1.f, 1.f,  //
        w,   h,   0.f, 1.f, 0.f,  //
        0.f, 0.f, 0.f, 0.f, 1.f,  //
        w,   h,   0.f, 1.f, 0.f,  //
        0.f, h,   0.f, 0.f, 0.f,
    };
    platform::gl::Buffer buffer = platform::gl::Buffer::Create();
    buffer.SetData(vertices.data(), sizeof(vertices), platform::gl::Buffer::Usage::staticDraw);
    platform::gl::VertexArray mesh = platform::gl::VertexArray::Create();
    mesh.SetFloatAttribute(platform::gl::FlatProgram::kPositionLocation, buffer, 3, kStride, 0);
    mesh.SetFloatAttribute(platform::gl::FlatProgram::kTextureCoordinatesLocation, buffer, 2, kStride, kTextureOffset);
    // The constructor is private, so std::make_shared could not reach it.
    return std::shared_ptr<BufferImpl>(new BufferImpl(std::move(buffer), std::move(mesh),
                                                      std::make_shared<platform::gl::FlatProgram>(std::move(*flat))));
}

// The matrix takes the quad's pixels to clip space: the letterbox placement for the window, or the
// camera's projection for the automatic shader.
void CRenderMgr::BufferImpl::Draw(const glm::mat4& matrix, const platform::gl::Texture2D& texture,
                                  const NShader* shader) const {
    // A shader that has no implementation is treated like none: the picture still appears, through
    // the flat program.
    const NShader_SpriteImpl* program = shader && shader->HasImpl() ? shader->GetImpl() : nullptr;
    if (program) {
        program->SetColour(kWhite);
        program->SetTransformationProjectionMatrix(matrix);
        program->bindTexture(texture);
        // Texture units are shared by every program: the shader's own pictures go on last.
        shader->BindTextures();
        program->GlProgram().Use();
    } else {
        _flat->Use(matrix, kWhite);
        _flat->BindTexture(texture);
    }
    // The mesh is drawn with whichever program is current, so each branch has to leave its own in
    // use, with the picture bound.
    _mesh.Draw(platform::gl::VertexArray::Primitive::triangles, 0, kVertexCount);
}

}  // namespace tdl
