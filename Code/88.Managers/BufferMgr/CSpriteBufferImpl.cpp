/*
 * Builds the textured quad that the rest of the class draws sprites with. The constructor bakes
 * the size and both flips into one four-corner triangle strip, so a different size or flip needs a
 * new object rather than a changed field.
 */
#include "88.Managers/BufferMgr/CSpriteBufferImpl.h"

#include <array>

#include "88.Managers/ResourceMgrs/ShaderMgr/Shaders/SpriteImpl/NShader_SpriteImpl.h"
#include "Platform/Gl/Mesh.h"

namespace tdl {

namespace {

constexpr int kFloatsPerVertex = 5;
constexpr int kTextureCoordinatesOffset = 3;

}  // namespace

CSpriteBufferImpl::CSpriteBufferImpl(float width_, float height_, bool flipX_, bool flipY_)
    : width(width_), height(height_), flipX(flipX_), flipY(flipY_) {
    // A flip swaps texture coordinates and leaves the corners in place: with flipX the corners at
    // x = 0 sample u = 1 and those at x = width sample u = 0.
    const float left = flipX ? 1.f : 0.f;
    const float right = 1.f - left;
    const float top = flipY ? 0.f : 1.f;
    const float bottom = 1.f - top;
    // Local y = 0 shows the picture's top row.
    const std::array<float, 4 * kFloatsPerVertex> vertices = {
        0, 0, 0, left, top, 0, height, 0, left, bottom, width, 0, 0, right, top, width, height, 0, right, bottom,
    };
    static constexpr platform::gl::Mesh::Attribute kAttributes[] = {
        {NShader_SpriteImpl::kPositionLocation, 3, 0},
        {NShader_SpriteImpl::kTextureCoordinatesLocation, 2, kTextureCoordinatesOffset},
    };
    mesh = std::make_shared<platform::gl::Mesh>(platform::gl::Mesh::Create(
        vertices, kFloatsPerVertex, kAttributes, platform::gl::VertexArray::Primitive::triangleStrip));
}

CSpriteBufferImpl::~CSpriteBufferImpl() = default;

}  // namespace tdl
