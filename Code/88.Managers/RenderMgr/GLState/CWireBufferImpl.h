#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <optional>

#include "Platform/Gl/Buffer.h"
#include "Platform/Gl/FlatProgram.h"
#include "Platform/Gl/VertexArray.h"

namespace tdl {

// The line meshes of the debug outlines: the box from -1 to 1 on each axis (12 edges) and a
// wireframe sphere of radius 1 (4 rings, 8 segments), drawn in one flat colour with the
// flat program, which is built on the first draw.
class CWireBufferImpl {
public:
    enum class Shape { box, sphere };

    // Needs a current context.
    CWireBufferImpl();

    // Draws the shape placed by `matrix` (projection included); channels 0..1.
    void Draw(Shape shape, const glm::mat4& matrix, const glm::vec4& colour);

private:
    struct Mesh {
        platform::gl::Buffer vertices;
        platform::gl::VertexArray lines;
        int count;
    };
    static Mesh MakeMesh(const std::vector<float>& positions);

    Mesh _box;
    Mesh _sphere;
    std::optional<platform::gl::FlatProgram> _program;
};

}  // namespace tdl
