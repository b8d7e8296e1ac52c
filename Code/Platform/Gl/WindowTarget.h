#pragma once

#include "Platform/Gl/RenderTarget.h"

namespace tdl::platform::gl {

// The framebuffer that stands for the window: where the engine draws its finished frame.
// The owner of the window names it (a window's framebuffer 0, a headless host's or a
// test's off-screen target) and names it again when its size changes; until then it is
// framebuffer 0 of size 0 x 0.
class WindowTarget {
public:
    static void Set(const RenderTarget& target);
    static WindowTarget Current();

    // Binds it for drawing and reading and sets the viewport to all of it.
    void Bind() const;
    // Whether RGBA8 pixels copied into it land unchanged: single-sampled, linear (not sRGB),
    // with 8 bits to each colour channel and alpha of 8 bits or none. Asked of GL, with it
    // bound, the first time after the window was set; false for a window no longer current.
    bool TakesExactCopies() const;
    // Copies the colour of the framebuffer `source` from (0, 0) to (width, height) pixel for
    // pixel to the same place here, then binds it as Bind does.
    void CopyColourFrom(unsigned source, int width, int height) const;

    unsigned Framebuffer() const { return _framebuffer; }
    int Width() const { return _width; }
    int Height() const { return _height; }

private:
    unsigned _framebuffer = 0;
    int _width = 0;
    int _height = 0;
};

}  // namespace tdl::platform::gl
