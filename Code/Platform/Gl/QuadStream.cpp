#include "Platform/Gl/QuadStream.h"

#include <GLES3/gl3.h>

#include <cstdint>
#include <vector>

namespace tdl::platform::gl {

namespace {

constexpr int kVerticesPerQuad = 4;
constexpr int kIndicesPerQuad = 6;
// Two triangles over the corners top-left, top-right, bottom-left, bottom-right.
constexpr std::uint32_t kQuadIndices[kIndicesPerQuad] = {0, 1, 2, 2, 1, 3};

}  // namespace

QuadStream QuadStream::Create(int floatsPerVertex, std::span<const Attribute> attributes) {
    auto vertices = Buffer::Create();
    auto indices = Buffer::Create();
    auto array = VertexArray::Create();
    array.SetFloatAttributes(vertices, floatsPerVertex, attributes);
    // The index list belongs to the vertex array: bound while the array is.
    glBindVertexArray(array.Id());
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices.Id());
    glBindVertexArray(0);
    return QuadStream(std::move(vertices), std::move(indices), std::move(array), floatsPerVertex);
}

void QuadStream::SetQuads(std::span<const float> vertices) {
    const int quads = static_cast<int>(vertices.size()) / (_floatsPerVertex * kVerticesPerQuad);
    // A new store each time: a draw still reading the last one need not be waited for.
    _vertices.SetData(vertices.data(), vertices.size_bytes(), Buffer::Usage::streamDraw);
    if (quads <= _indexedQuads) return;
    std::vector<std::uint32_t> indices;
    indices.reserve(static_cast<std::size_t>(quads) * kIndicesPerQuad);
    for (int quad = 0; quad < quads; ++quad) {
        for (const std::uint32_t corner : kQuadIndices) {
            indices.push_back(static_cast<std::uint32_t>(quad * kVerticesPerQuad) + corner);
        }
    }
    glBindVertexArray(_array.Id());
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                 indices.data(), GL_STATIC_DRAW);
    _indexedQuads = quads;
}

void QuadStream::Draw(int first, int count) const {
    glBindVertexArray(_array.Id());
    const std::size_t offset = static_cast<std::size_t>(first) * kIndicesPerQuad * sizeof(std::uint32_t);
    glDrawElements(GL_TRIANGLES, count * kIndicesPerQuad, GL_UNSIGNED_INT, reinterpret_cast<const void*>(offset));
}

}  // namespace tdl::platform::gl
