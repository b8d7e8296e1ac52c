#include "88.Managers/BufferMgr/VideoBufferImpl.h"

#include <glm/gtc/matrix_transform.hpp>

#include <array>

#include "00.Core/CoreHelper.h"
#include "00.Core/VNState/SysVars.h"
#include "80.Obj/Media/Movie/sMovie.h"
#include "81.Components/Buffers/VideoBuffer/VideoPlanes.h"
#include "81.Components/Renderable/CRenderable.h"
#include "81.Components/Shader/CShaderCtrl.h"
#include "81.Components/Shader/ObjectPictures.h"
#include "88.Managers/BufferMgr/GlmMatrix.h"
#include "88.Managers/RenderMgr/RenderMgr.h"
#include "88.Managers/RenderMgr/RendererStatus.h"

namespace tdl {

namespace {

constexpr CoreMath::Colour kOutlineColour{220, 220, 220, 255};
constexpr int kFloatsPerVertex = 5;

platform::gl::Mesh MakeQuad(float width, float height, bool mirrorX, bool flipY) {
    const float s0 = mirrorX ? 1.f : 0.f;
    const float s1 = 1.f - s0;
    const float t0 = flipY ? 0.f : 1.f;
    const float t1 = 1.f - t0;
    const std::array<float, 4 * kFloatsPerVertex> vertices{
        0.f,   0.f,    0.f, s0, t0,  //
        0.f,   height, 0.f, s0, t1,  //
        width, 0.f,    0.f, s1, t0,  //
        width, height, 0.f, s1, t1,
    };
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

void VideoBufferImpl::RenderObject(std::shared_ptr<VideoBufferImpl>& impl, sMovie& movie, const VideoPlanes& planes) {
    if (!impl) {
        impl = std::make_shared<VideoBufferImpl>(static_cast<float>(planes.size.x), static_cast<float>(planes.size.y),
                                                 false, true);
    }
    const CShaderCtrl* shaders = movie.FindComponent<CShaderCtrl>();
    const bool objectShaders = shaders && !shaders->GetShadersToRender().empty();
    const CRenderable* renderable = movie.FindComponent<CRenderable>();
    const bool onCamera = renderable && renderable->_camera_relationship == CameraRelationship::on_camera;
    if (onCamera) CRenderMgr::SetDepthTest(false);
    impl->Render(movie, planes, ObjectWvp(movie), WorldColourOf(movie), objectShaders);
    if (onCamera) CRenderMgr::SetDepthTest(CoreHelper::SysVars().use_depth_test.getCurVal(true));
}

const Shader_VideoBuffer& VideoBufferImpl::ProgramFor(const ChromaKey& key) {
    if (!key.use) return _plain;
    if (!_keyed) _keyed.emplace(Shader_VideoBuffer::Keying::keyed);
    return *_keyed;
}

void VideoBufferImpl::Render(sMovie& movie, const VideoPlanes& planes, const glm::mat4& matrix, const glm::vec4& colour,
                             bool objectShaders) {
    if (colour.a > 0.f) {
        CheckRendererStatus(__FILE__, __LINE__);
        const CRenderable* renderable = movie.FindComponent<CRenderable>();
        const BlendMode blend = renderable ? renderable->blendMode : BlendAlpha;
        CRenderMgr::SetBlendMode(blend);
        if (!objectShaders) {
            // An unkeyed picture at full alpha, blended by its alpha, replaces what lies under
            // it: drawn without blending it gives the same pixels at less cost.
            if (blend == BlendAlpha && colour.a >= 1.f && !movie.chromakey.use) CRenderMgr::SetBlendMode(BlendNone);
            const Shader_VideoBuffer& program = ProgramFor(movie.chromakey);
            program.SetPicture(planes, movie.chromakey);
            program.SetColour(colour);
            program.SetTransformationProjectionMatrix(matrix);
            _mesh.Draw();
        }
        // A movie with object shaders draws no picture and still counts its draw call.
        CRenderMgr::SetBlendMode(BlendAlpha);
        CRenderMgr::CountDraws();
        CheckRendererStatus(__FILE__, __LINE__);
    }
    if (CRenderMgr::Exists()) {
        // The unit outline quad is centred on the origin: moved by half, then scaled over the picture.
        const glm::mat4 outline =
            glm::translate(glm::scale(matrix, glm::vec3(_width, _height, 0.f)), glm::vec3(0.5f, 0.5f, 0.f));
        CRenderMgr::GetInstance().RenderWireframe(ToMatrix4(outline), kOutlineColour, false);
    }
}

}  // namespace tdl
