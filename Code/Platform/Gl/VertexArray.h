#pragma once

#include <cstddef>
#include <span>

#include "Platform/Gl/Buffer.h"
#include "Platform/Gl/GlName.h"

namespace tdl::platform::gl {

// A GL vertex array: which buffers feed which attributes.
class VertexArray {
public:
    enum class Primitive { triangles, triangleStrip, lines, lineStrip };

    // Needs a current context.
    static VertexArray Create();

    // Attribute `location` reads `components` floats per vertex from `buffer`, starting at
    // byte `offset`, one vertex every `stride` bytes.
    void SetFloatAttribute(unsigned location, const Buffer& buffer, int components, int stride, std::size_t offset);
    // Attribute `location` reads `components` floats starting `offset` floats into a vertex.
    struct FloatAttribute {
        unsigned location;
        int components;
        int offset;
    };
    // Each of `attributes` from `buffer`, which holds vertices of `floatsPerVertex` floats.
    void SetFloatAttributes(const Buffer& buffer, int floatsPerVertex, std::span<const FloatAttribute> attributes);
    void Draw(Primitive primitive, int first, int count) const;
    unsigned Id() const { return _name.Id(); }

private:
    explicit VertexArray(unsigned name) : _name(name) {}

    GlName<GlNameKind::vertexArray> _name;
};

}  // namespace tdl::platform::gl
