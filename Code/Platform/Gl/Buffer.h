#pragma once

#include <cstddef>

#include "Platform/Gl/GlName.h"

namespace tdl::platform::gl {

// A GL buffer of vertex data.
class Buffer {
public:
    enum class Usage { staticDraw, dynamicDraw, streamDraw };

    // Needs a current context.
    static Buffer Create();

    // Replaces the content; leaves the buffer bound as the array buffer.
    void SetData(const void* data, std::size_t size, Usage usage);
    unsigned Id() const { return _name.Id(); }

private:
    explicit Buffer(unsigned name) : _name(name) {}

    GlName<GlNameKind::buffer> _name;
};

}  // namespace tdl::platform::gl
