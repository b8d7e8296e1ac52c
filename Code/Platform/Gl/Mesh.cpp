#include "Platform/Gl/Mesh.h"

namespace tdl::platform::gl {

Mesh Mesh::Create(std::span<const float> vertices, int floatsPerVertex, std::span<const Attribute> attributes,
                  VertexArray::Primitive primitive) {
    auto buffer = Buffer::Create();
    buffer.SetData(vertices.data(), vertices.size_bytes(), Buffer::Usage::staticDraw);
    auto array = VertexArray::Create();
    const int stride = floatsPerVertex * static_cast<int>(sizeof(float));
    for (const Attribute& attribute : attributes) {
        array.SetFloatAttribute(attribute.location, buffer, attribute.components, stride,
                                static_cast<std::size_t>(attribute.offset) * sizeof(float));
    }
    const int count = static_cast<int>(vertices.size()) / floatsPerVertex;
    return Mesh(std::move(buffer), std::move(array), primitive, count);
}

void Mesh::Draw() const { _array.Draw(_primitive, 0, _count); }

}  // namespace tdl::platform::gl
