/*
 * Uploads the vertex floats once into a static buffer, describes them to a vertex array and draws
 * them all with the primitive given at creation.
 */
#include "Platform/Gl/Mesh.h"

namespace tdl::platform::gl {

Mesh Mesh::Create(std::span<const float> vertices, int floatsPerVertex, std::span<const Attribute> attributes,
                  VertexArray::Primitive primitive) {
    auto buffer = Buffer::Create();
    buffer.SetData(vertices.data(), vertices.size_bytes(), Buffer::Usage::staticDraw);
    auto array = VertexArray::Create();
    array.SetFloatAttributes(buffer, floatsPerVertex, attributes);
    // 24 floats at 8 per vertex make 3 vertices; a remainder would be dropped, and
    // `floatsPerVertex` must not be 0.
    const int count = static_cast<int>(vertices.size()) / floatsPerVertex;
    return Mesh(std::move(buffer), std::move(array), primitive, count);
}

void Mesh::Draw() const { _array.Draw(_primitive, 0, _count); }

}  // namespace tdl::platform::gl
