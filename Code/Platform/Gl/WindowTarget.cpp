#include "Platform/Gl/WindowTarget.h"

#include <GLES3/gl3.h>

#include <optional>

namespace tdl::platform::gl {

namespace {

// GL thread only, as every user of the window.
WindowTarget g_window;
// The answer of TakesExactCopies for g_window, once asked.
std::optional<bool> g_windowTakesExactCopies;

constexpr GLint kChannelBits = 8;

GLint Integer(GLenum name) {
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

// Whether the colour buffer of the bound draw framebuffer stores values as they are (a
// window's sRGB buffer would encode them, a copy and a draw perhaps rounding apart).
bool StoresLinearColour(unsigned framebuffer) {
    GLint encoding = GL_LINEAR;
    glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, framebuffer == 0 ? GL_BACK : GL_COLOR_ATTACHMENT0,
                                          GL_FRAMEBUFFER_ATTACHMENT_COLOR_ENCODING, &encoding);
    return encoding == GL_LINEAR;
}

}  // namespace

void WindowTarget::Set(const RenderTarget& target) {
    g_window._framebuffer = target.Framebuffer();
    g_window._width = target.Width();
    g_window._height = target.Height();
    g_windowTakesExactCopies.reset();
}

WindowTarget WindowTarget::Current() { return g_window; }

void WindowTarget::Bind() const {
    glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
    glViewport(0, 0, _width, _height);
}

bool WindowTarget::TakesExactCopies() const {
    if (_framebuffer != g_window._framebuffer) return false;
    if (!g_windowTakesExactCopies) {
        Bind();
        const GLint alpha = Integer(GL_ALPHA_BITS);
        g_windowTakesExactCopies = Integer(GL_SAMPLE_BUFFERS) == 0 && Integer(GL_RED_BITS) == kChannelBits &&
                                   Integer(GL_GREEN_BITS) == kChannelBits && Integer(GL_BLUE_BITS) == kChannelBits &&
                                   (alpha == 0 || alpha == kChannelBits) && StoresLinearColour(_framebuffer);
    }
    return *g_windowTakesExactCopies;
}

void WindowTarget::CopyColourFrom(unsigned source, int width, int height) const {
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, _framebuffer);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    Bind();
}

}  // namespace tdl::platform::gl
