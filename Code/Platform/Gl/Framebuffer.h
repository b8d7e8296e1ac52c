#pragma once

#include <optional>

#include "Platform/Gl/GlName.h"
#include "Platform/Gl/Renderbuffer.h"
#include "Platform/Gl/Texture2D.h"
#include "Platform/Media/Image.h"

namespace tdl::platform::gl {

// A GL framebuffer with a viewport. It does not own its attachments: they must outlive
// its use.
class Framebuffer {
public:
    // Needs a current context; the viewport covers (0, 0) to (width, height).
    static Framebuffer Create(int width, int height);

    void AttachColour(const Texture2D& texture);
    void AttachColour(const Renderbuffer& buffer);
    // A depth or depth-stencil renderbuffer, attached by its format.
    void AttachDepth(const Renderbuffer& buffer);
    // Complete both as read and as draw target.
    bool IsComplete() const;
    // GL's completeness status of the framebuffer as read target and as draw target;
    // kComplete when complete.
    unsigned ReadStatus() const;
    unsigned DrawStatus() const;
    static constexpr unsigned kComplete = 0x8CD5;

    // Binds for drawing and reading and sets the viewport.
    void Bind() const;
    // The viewport's pixels as RGBA8 with row alignment 4, bottom row first; binds the
    // framebuffer for reading.
    std::optional<Image> ReadImage() const;

    unsigned Id() const { return _name.Id(); }
    int Width() const { return _width; }
    int Height() const { return _height; }

private:
    Framebuffer(unsigned name, int width, int height) : _name(name), _width(width), _height(height) {}

    GlName<GlNameKind::framebuffer> _name;
    int _width;
    int _height;
};

}  // namespace tdl::platform::gl
