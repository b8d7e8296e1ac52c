/*
 * Asks GL for a limit, giving 0 when no positive value comes back.
 */
#include "Platform/Gl/GlLimits.h"

#include <GLES3/gl3.h>

namespace tdl::platform::gl {

std::uint32_t MaxVertexUniformVectors() {
    GLint vectors = 0;
    glGetIntegerv(GL_MAX_VERTEX_UNIFORM_VECTORS, &vectors);
    return vectors > 0 ? static_cast<std::uint32_t>(vectors) : 0u;
}

}  // namespace tdl::platform::gl
