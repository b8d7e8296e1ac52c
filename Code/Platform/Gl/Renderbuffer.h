#pragma once

#include <optional>
#include <string>

#include "Platform/Gl/GlName.h"

namespace tdl::platform::gl {

// A GL renderbuffer: storage a framebuffer draws into but nothing samples.
class Renderbuffer {
public:
    enum class Format { rgba8, depth32f, depth24Stencil8 };

    // Needs a current context; nothing with the reason in `error` for a size that is not
    // positive or beyond the context's limit.
    static std::optional<Renderbuffer> Allocate(Format format, int width, int height, std::string& error);

    unsigned Id() const { return _name.Id(); }
    Format StorageFormat() const { return _format; }

private:
    Renderbuffer(unsigned name, Format format) : _name(name), _format(format) {}

    GlName<GlNameKind::renderbuffer> _name;
    Format _format;
};

}  // namespace tdl::platform::gl
