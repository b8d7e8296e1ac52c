#pragma once

#include <optional>
#include <string>

namespace tdl::platform::gl {

// Where a frame is drawn: framebuffer 0 of a window, or an off-screen framebuffer with an
// RGBA8 colour buffer and a depth-stencil buffer of a chosen size (a context with no window
// has no framebuffer 0). Move-only; an off-screen target deletes its GL names when it dies,
// on the thread whose context is current. A default-made target is empty and needs no context.
class RenderTarget {
public:
    RenderTarget() = default;
    ~RenderTarget();
    RenderTarget(RenderTarget&& other) noexcept;
    RenderTarget& operator=(RenderTarget&& other) noexcept;
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    // Framebuffer 0 of the current window context, `width` by `height` pixels.
    static RenderTarget WindowFramebuffer(int width, int height);
    // Needs a current context; empty with the reason in `error` when the size is not
    // positive, beyond the context's limit, or the framebuffer is incomplete.
    static std::optional<RenderTarget> CreateOffscreen(int width, int height, std::string& error);

    unsigned Framebuffer() const { return _framebuffer; }
    int Width() const { return _width; }
    int Height() const { return _height; }

    // Binds the framebuffer for drawing and reading and sets the viewport to all of it.
    void Bind() const;

private:
    RenderTarget(unsigned framebuffer, unsigned colour, unsigned depthStencil, int width, int height);
    void Delete();

    unsigned _framebuffer = 0;
    unsigned _colour = 0;
    unsigned _depthStencil = 0;
    int _width = 0;
    int _height = 0;
};

}  // namespace tdl::platform::gl
