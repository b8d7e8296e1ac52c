#include "Platform/Gl/VertexArray.h"

#include <GLES3/gl3.h>

namespace tdl::platform::gl {

VertexArray VertexArray::Create() {
    GLuint name = 0;
    glGenVertexArrays(1, &name);
    return VertexArray(name);
}

void VertexArray::SetFloatAttribute(unsigned location, const Buffer& buffer, int components, int stride,
                                    std::size_t offset) {
    glBindVertexArray(Id());
    glBindBuffer(GL_ARRAY_BUFFER, buffer.Id());
    glEnableVertexAttribArray(location);
    glVertexAttribPointer(location, components, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offset));
    glBindVertexArray(0);
}

void VertexArray::SetFloatAttributes(const Buffer& buffer, int floatsPerVertex,
                                     std::span<const FloatAttribute> attributes) {
    const int stride = floatsPerVertex * static_cast<int>(sizeof(float));
    for (const FloatAttribute& attribute : attributes) {
        SetFloatAttribute(attribute.location, buffer, attribute.components, stride,
                          static_cast<std::size_t>(attribute.offset) * sizeof(float));
    }
}

void VertexArray::Draw(Primitive primitive, int first, int count) const {
    static constexpr GLenum kMode[] = {GL_TRIANGLES, GL_TRIANGLE_STRIP, GL_LINES, GL_LINE_STRIP};
    // Left bound: every draw binds its own array first, and no code edits array state
    // without binding one, so unbinding would only make GL check the arrays again.
    glBindVertexArray(Id());
    glDrawArrays(kMode[static_cast<int>(primitive)], first, count);
}

}  // namespace tdl::platform::gl
