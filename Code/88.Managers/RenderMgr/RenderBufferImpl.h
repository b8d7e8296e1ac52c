#pragma once

#include <glm/mat4x4.hpp>
#include <memory>

#include "88.Managers/RenderMgr/RenderMgr.h"
#include "Platform/Gl/Buffer.h"
#include "Platform/Gl/VertexArray.h"

namespace tdl {

namespace platform::gl {
class FlatProgram;
}
class NShader;

// The screen quad of the render manager's two composites: six vertices covering pixels
// (0, 0) to (width, height) in y-down pixel space, whose top row samples the top row of a
// picture GL drew (v = 1), and the textured flat program that draws it without a shader.
class CRenderMgr::BufferImpl {
public:
    // Needs a current context; null when the flat program does not build (logged).
    static std::shared_ptr<BufferImpl> Create(int width, int height);

    // Draws the quad placed by `matrix` showing `texture` in white, through the shader's
    // program when one is given (its uniforms already set), else through the flat program.
    void Draw(const glm::mat4& matrix, const platform::gl::Texture2D& texture, const NShader* shader) const;

private:
    BufferImpl(platform::gl::Buffer vertices, platform::gl::VertexArray mesh,
               std::shared_ptr<platform::gl::FlatProgram> flat);

    platform::gl::Buffer _vertices;
    platform::gl::VertexArray _mesh;
    std::shared_ptr<platform::gl::FlatProgram> _flat;
};

}  // namespace tdl
