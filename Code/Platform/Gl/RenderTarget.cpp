/*
 * Owns an off-screen framebuffer with its two renderbuffers, or stands for the window's
 * framebuffer 0, which it does not delete. CreateOffscreen checks the size, makes the names, hands
 * them to a target and only then tests completeness. Moves leave 0 in the source and Delete skips
 * 0, so each name is released by one owner.
 */
#include "Platform/Gl/RenderTarget.h"

#include <GLES3/gl3.h>

#include <utility>

namespace tdl::platform::gl {

RenderTarget::RenderTarget(unsigned framebuffer, unsigned colour, unsigned depthStencil, int width, int height)
    : _framebuffer(framebuffer), _colour(colour), _depthStencil(depthStencil), _width(width), _height(height) {}

RenderTarget::~RenderTarget() { Delete(); }

RenderTarget::RenderTarget(RenderTarget&& other) noexcept
    : _framebuffer(std::exchange(other._framebuffer, 0)),
      _colour(std::exchange(other._colour, 0)),
      _depthStencil(std::exchange(other._depthStencil, 0)),
      _width(std::exchange(other._width, 0)),
      _height(std::exchange(other._height, 0)) {}

RenderTarget& RenderTarget::operator=(RenderTarget&& other) noexcept {
    if (this != &other) {
        // Releases the names held so far before they are overwritten; without the self-check
        // above, a self-move would delete the target's own names.
        Delete();
        _framebuffer = std::exchange(other._framebuffer, 0);
        _colour = std::exchange(other._colour, 0);
        _depthStencil = std::exchange(other._depthStencil, 0);
        _width = std::exchange(other._width, 0);
        _height = std::exchange(other._height, 0);
    }
    return *this;
}

void RenderTarget::Delete() {
    // 0 marks a window target, an empty one or one moved from; these make no GL call here, so they
    // can die without a context.
    if (_framebuffer != 0) glDeleteFramebuffers(1, &_framebuffer);
    if (_colour != 0) glDeleteRenderbuffers(1, &_colour);
    if (_depthStencil != 0) glDeleteRenderbuffers(1, &_depthStencil);
    _framebuffer = _colour = _depthStencil = 0;
}

// With all names 0, Bind selects the window's framebuffer and Delete has nothing to release.
RenderTarget RenderTarget::WindowFramebuffer(int width, int height) { return RenderTarget(0, 0, 0, width, height); }

std::optional<RenderTarget> RenderTarget::CreateOffscreen(int width, int height, std::string& error) {
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxSize);
    // With a limit of 4096, 4096x1 passes while 4097x1 and 0x1 are refused, before any name is
    // made.
    if (width <= 0 || height <= 0 || width > maxSize || height > maxSize) {
        error = "no off-screen target of " + std::to_string(width) + "x" + std::to_string(height) +
                " pixels (the limit is " + std::to_string(maxSize) + ")";
        return std::nullopt;
    }
    GLuint names[2] = {0, 0};
    glGenRenderbuffers(2, names);
    glBindRenderbuffer(GL_RENDERBUFFER, names[0]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, names[1]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    // Owned from here on, so every failure below releases the names.
    RenderTarget target(framebuffer, names[0], names[1], width, height);
    // On success the new framebuffer stays bound, so a caller drawing elsewhere must bind its own
    // target again; on failure, deleting it returns the binding to 0.
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, names[0]);
    // One renderbuffer serves as both depth and stencil, as its packed format holds the two
    // together.
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, names[1]);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        error = "the off-screen framebuffer is incomplete (status " + std::to_string(status) + ")";
        return std::nullopt;
    }
    return target;
}

void RenderTarget::Bind() const {
    glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
    // The viewport belongs to the context, not to the framebuffer, so it is set again with each
    // target bound.
    glViewport(0, 0, _width, _height);
}

}  // namespace tdl::platform::gl
