#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <optional>

#include "88.Managers/ResourceMgrs/ShaderMgr/Shaders/Video/Shader_VideoBuffer.h"
#include "Platform/Gl/Mesh.h"

namespace tdl {

struct VideoDraw;
struct VideoPlanes;

// The quad a movie is drawn on, local (0, 0) to (width, height), and its program. The
// texture coordinate t runs from 0 at local y = 0 (the picture's top row) to 1; `mirrorX`
// turns the picture around left to right. GL thread only.
class VideoBufferImpl {
public:
    VideoBufferImpl(float width, float height, bool mirrorX, bool flipY);

    // The movie's draw: the quad taken into `impl` when it is empty. An on-camera movie draws
    // without the depth test, which then follows "objectDepthTest" again.
    static void RenderObject(std::shared_ptr<VideoBufferImpl>& impl, const VideoDraw& draw, const VideoPlanes& planes);
    // Draws the picture unless its alpha is 0 or object shaders take its place (which have
    // no picture to work on); the debug outline in every case.
    void Render(const VideoDraw& draw, const VideoPlanes& planes);

private:
    // The program for the movie's key, the keyed one made at the first keyed draw.
    const Shader_VideoBuffer& ProgramFor(const ChromaKey& key);

    float _width;
    float _height;
    platform::gl::Mesh _mesh;
    Shader_VideoBuffer _plain{Shader_VideoBuffer::Keying::plain};
    std::optional<Shader_VideoBuffer> _keyed;
};

}  // namespace tdl
