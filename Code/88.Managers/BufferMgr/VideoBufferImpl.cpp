/*
 * Draws a movie's picture from its three planes on a textured quad, then a wireframe around it.
 * The static entry makes the quad on first use and turns the depth test off around an on-camera
 * draw. The instance draw picks the plain or keyed program, loads picture, colour and matrix into
 * it and draws the mesh. Blend mode and depth test are shared GL state, so both are set again
 * after use.
 */
#include "88.Managers/BufferMgr/VideoBufferImpl.h"

#include <glm/gtc/matrix_transform.hpp>

#include <array>

#include "00.Core/CoreHelper.h"
#include "00.Core/VNState/SysVars.h"
#include "88.Managers/BufferMgr/GlmMatrix.h"
#include "88.Managers/BufferMgr/VideoDraw.h"
#include "88.Managers/BufferMgr/VideoPlanes.h"
#include "88.Managers/RenderMgr/GLState/GLState.h"
#include "88.Managers/RenderMgr/GLState/RendererStatus.h"

namespace tdl {

namespace {

constexpr CoreMath::Colour kOutlineColour{220, 220, 220, 255};
constexpr int kFloatsPerVertex = 5;

// Each flag swaps the two ends of its texture axis: with flipY, t is 0 at y = 0 and 1 at y =
// height; without it, the reverse.
platform::gl::Mesh MakeQuad(float width, float height, bool mirrorX, bool flipY) {
    const float s0 = mirrorX ? 1.f : 0.f;
    const float s1 = 1.f - s0;
    const float t0 = flipY ? 0.f : 1.f;
    const float t1 = 1.f - t0;
    // The order is left pair, then right pair, as a four-vertex triangle strip needs to cover the
    // rectangle.
    const std::array<float, 4 * kFloatsPerVertex> vertices{
        0.f,   0.f,    0.f, s0, t0,  //
        0.f,   height, 0.f, s0, t1,  //
        width, 0.f,    0.f, s1, t0,  //
        width, height, 0.f, s1, t1,
    };
    // Offsets count floats within a vertex: three for the position, then two for the texture
    // coordinates.
    const std::array<platform::gl::Mesh::Attribute, 2> attributes{{
        {NShader_SpriteImpl::kPositionLocation, 3, 0},
        {NShader_SpriteImpl::kTextureCoordinatesLocation, 2, 3},
    }};
    return platform::gl::Mesh::Create(vertices, kFloatsPerVertex, attributes,
                                      platform::gl::VertexArray::Primitive::triangleStrip);
}

}  // namespace

VideoBufferImpl::VideoBufferImpl(float width, float height, bool mirrorX, bool flipY)
    : _width(width), _height(height), _mesh(MakeQuad(width, height, mirrorX, flipY)) {}

void VideoBufferImpl::RenderObject(std::shared_ptr<VideoBufferImpl>& impl, const VideoDraw& draw,
                                   const VideoPlanes& planes) {
    // The quad keeps the size of the planes it was first built from; a later picture of another
    // size is stretched over it unless the caller empties the pointer.
    if (!impl) {
        impl = std::make_shared<VideoBufferImpl>(static_cast<float>(planes.size.x), static_cast<float>(planes.size.y),
                                                 false, true);
    }
    if (draw.onCamera) CGLState::SetDepthTest(false);
    impl->Render(draw, planes);
    if (draw.onCamera) CGLState::SetDepthTest(CoreHelper::SysVars().use_depth_test.getCurVal(true));
}

const Shader_VideoBuffer& VideoBufferImpl::ProgramFor(const ChromaKey& key) {
    if (!key.use) return _plain;
    if (!_keyed) _keyed.emplace(Shader_VideoBuffer::Keying::keyed);
    return *_keyed;
}

void VideoBufferImpl::Render(const VideoDraw& draw, const VideoPlanes& planes) {
    const glm::mat4& matrix = draw.matrix;
    const glm::vec4& colour = draw.colour;
    // At zero alpha the picture, its state changes and its draw count are all skipped.
    if (colour.a > 0.f) {
        CheckRendererStatus(__FILE__, __LINE__);
        CGLState::SetBlendMode(draw.blend);
        if (!draw.objectShaders) {
            // An unkeyed picture at full alpha, blended by its alpha, replaces what lies under
            // it: drawn without blending it gives the same pixels at less cost.
            if (draw.blend == BlendAlpha && colour.a >= 1.f && !draw.key.use) CGLState::SetBlendMode(BlendNone);
            const Shader_VideoBuffer& program = ProgramFor(draw.key);
            program.SetPicture(planes, draw.key);
            program.SetColour(colour);
            program.SetTransformationProjectionMatrix(matrix);
            _mesh.Draw();
        }
        // A movie with object shaders draws no picture and still counts its draw call.
        CGLState::SetBlendMode(BlendAlpha);
        CGLState::CountDraws();
        CheckRendererStatus(__FILE__, __LINE__);
    }
    if (CGLState::Exists()) {
        // The unit outline quad is centred on the origin: moved by half, then scaled over the picture.
        const glm::mat4 outline =
            glm::translate(glm::scale(matrix, glm::vec3(_width, _height, 0.f)), glm::vec3(0.5f, 0.5f, 0.f));
        // For a 640 by 480 quad, corner (-0.5, -0.5) lands on (0, 0), and (0.5, 0.5) goes through
        // (1, 1) to (640, 480).
        CGLState::GetInstance().RenderWireframe(ToMatrix4(outline), kOutlineColour, false);
    }
}

}  // namespace tdl
