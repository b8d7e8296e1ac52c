#pragma once

#include <cstdint>

namespace tdl::platform::gl {

// GL_MAX_VERTEX_UNIFORM_VECTORS of the current context.
std::uint32_t MaxVertexUniformVectors();

}  // namespace tdl::platform::gl
