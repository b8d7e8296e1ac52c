/*
 * Makes GL buffers and fills them through the array buffer binding.
 */
#include "Platform/Gl/Buffer.h"

#include <GLES3/gl3.h>

namespace tdl::platform::gl {

Buffer Buffer::Create() {
    GLuint name = 0;
    glGenBuffers(1, &name);
    return Buffer(name);
}

void Buffer::SetData(const void* data, std::size_t size, Usage usage) {
    // In the order of Usage, whose value is the index: dynamicDraw is 1, GL_DYNAMIC_DRAW.
    static constexpr GLenum kUsage[] = {GL_STATIC_DRAW, GL_DYNAMIC_DRAW, GL_STREAM_DRAW};
    glBindBuffer(GL_ARRAY_BUFFER, Id());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(size), data, kUsage[static_cast<int>(usage)]);
}

}  // namespace tdl::platform::gl
