#pragma once

#include <cstddef>
#include <span>

#include "Platform/Gl/Buffer.h"
#include "Platform/Gl/VertexArray.h"

namespace tdl::platform::gl {

// Quads of four float vertices each (corners in the order top-left, top-right, bottom-left,
// bottom-right), written anew before each round of draws and drawn as two triangles each
// through an index list that grows with the most quads written. Move-only; the buffers and
// the vertex array are deleted with it.
class QuadStream {
public:
    using Attribute = VertexArray::FloatAttribute;

    // Needs a current context.
    static QuadStream Create(int floatsPerVertex, std::span<const Attribute> attributes);

    // Replaces the vertices: whole quads of four vertices.
    void SetQuads(std::span<const float> vertices);
    // Draws `count` quads from quad `first` on with the program in use.
    void Draw(int first, int count) const;

private:
    QuadStream(Buffer vertices, Buffer indices, VertexArray array, int floatsPerVertex)
        : _vertices(std::move(vertices)),
          _indices(std::move(indices)),
          _array(std::move(array)),
          _floatsPerVertex(floatsPerVertex) {}

    Buffer _vertices;
    Buffer _indices;
    VertexArray _array;
    int _floatsPerVertex;
    int _indexedQuads = 0;
};

}  // namespace tdl::platform::gl
