/*
 * Turns a CPU-side mesh into GL buffers recorded in one vertex array, then draws from that array
 * alone. Create binds the array first, so that the attribute uploads and the index buffer attach
 * to it, and keeps the buffers in the mesh beside it. Draw picks indexed or plain drawing from the
 * flag set at creation.
 */
#include "Platform/Gl/ModelMesh.h"

#include <GLES3/gl3.h>

namespace tdl::platform::gl {

namespace {

template <class T>
Buffer Upload(const std::vector<T>& values, GLenum target) {
    Buffer buffer = Buffer::Create();
    glBindBuffer(target, buffer.Id());
    glBufferData(target, static_cast<GLsizeiptr>(values.size() * sizeof(T)), values.data(), GL_STATIC_DRAW);
    return buffer;
}

template <class T>
void FloatAttribute(std::vector<Buffer>& buffers, const std::vector<T>& values, unsigned location) {
    // An absent attribute leaves its location disabled, so a shader reads GL's constant attribute
    // value there.
    if (values.empty()) return;
    buffers.push_back(Upload(values, GL_ARRAY_BUFFER));
    glEnableVertexAttribArray(location);
    // This captures the buffer Upload has just left bound to GL_ARRAY_BUFFER; stride 0 means
    // tightly packed values.
    glVertexAttribPointer(location, T::length(), GL_FLOAT, GL_FALSE, 0, nullptr);
}

GLenum ModeOf(CpuModel::Primitive primitive) {
    // Indexed by the enumerator's value, so the order must match CpuModel::Primitive.
    static constexpr GLenum kModes[] = {GL_POINTS,    GL_LINES,          GL_LINE_LOOP,   GL_LINE_STRIP,
                                        GL_TRIANGLES, GL_TRIANGLE_STRIP, GL_TRIANGLE_FAN};
    return kModes[static_cast<int>(primitive)];
}

}  // namespace

ModelMesh ModelMesh::Create(const CpuModel::Mesh& mesh) {
    const bool indexed = mesh.indices.has_value();
    const std::size_t count = indexed ? mesh.indices->size() : mesh.positions.size();
    ModelMesh made(VertexArray::Create(), ModeOf(mesh.primitive), static_cast<int>(count), indexed);
    glBindVertexArray(made._array.Id());
    FloatAttribute(made._buffers, mesh.positions, kPositionLocation);
    FloatAttribute(made._buffers, mesh.texCoords, kTexCoordLocation);
    FloatAttribute(made._buffers, mesh.normals, kNormalLocation);
    for (int set = 0; set < 2; ++set) {
        if (!mesh.joints[set].empty()) {
            made._buffers.push_back(Upload(mesh.joints[set], GL_ARRAY_BUFFER));
            glEnableVertexAttribArray(kJointsLocation[set]);
            glVertexAttribIPointer(kJointsLocation[set], 4, GL_UNSIGNED_INT, 0, nullptr);
        }
        FloatAttribute(made._buffers, mesh.weights[set], kWeightsLocation[set]);
    }
    // The index buffer binding is part of the vertex array, so this must run while the array is
    // bound.
    if (indexed) made._buffers.push_back(Upload(*mesh.indices, GL_ELEMENT_ARRAY_BUFFER));
    // Unbinding the array keeps later index buffer binds from changing it.
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return made;
}

void ModelMesh::Draw() const {
    glBindVertexArray(_array.Id());
    if (_indexed) {
        glDrawElements(_mode, _count, GL_UNSIGNED_INT, nullptr);
    } else {
        glDrawArrays(_mode, 0, _count);
    }
    glBindVertexArray(0);
}

}  // namespace tdl::platform::gl
