#pragma once

#include <cstddef>
#include <span>

#include "Platform/Gl/Buffer.h"
#include "Platform/Gl/VertexArray.h"

namespace tdl::platform::gl {

// Vertices of float attributes in one static buffer, drawn whole with one primitive.
// Move-only; the vertex array and its buffer are deleted with it.
class Mesh {
public:
    using Attribute = VertexArray::FloatAttribute;

    // Needs a current context. `vertices` holds whole vertices of `floatsPerVertex` floats.
    static Mesh Create(std::span<const float> vertices, int floatsPerVertex, std::span<const Attribute> attributes,
                       VertexArray::Primitive primitive);

    // Draws every vertex with the program in use.
    void Draw() const;
    int VertexCount() const { return _count; }

private:
    Mesh(Buffer buffer, VertexArray array, VertexArray::Primitive primitive, int count)
        : _buffer(std::move(buffer)), _array(std::move(array)), _primitive(primitive), _count(count) {}

    Buffer _buffer;
    VertexArray _array;
    VertexArray::Primitive _primitive;
    int _count;
};

}  // namespace tdl::platform::gl
