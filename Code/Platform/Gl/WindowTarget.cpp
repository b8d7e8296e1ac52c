#include "Platform/Gl/WindowTarget.h"

#include <GLES3/gl3.h>

namespace tdl::platform::gl {

namespace {

// GL thread only, as every user of the window.
WindowTarget g_window;

}  // namespace

void WindowTarget::Set(const RenderTarget& target) {
    g_window._framebuffer = target.Framebuffer();
    g_window._width = target.Width();
    g_window._height = target.Height();
}

WindowTarget WindowTarget::Current() { return g_window; }

void WindowTarget::Bind() const {
    glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
    glViewport(0, 0, _width, _height);
}

}  // namespace tdl::platform::gl
