/*
 * Asks GL itself for the bindings at construction, so nested scopes each put back what they found.
 */
#include "Platform/Gl/FramebufferRestore.h"

#include <GLES3/gl3.h>

namespace tdl::platform::gl {

FramebufferRestore::FramebufferRestore() {
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &_draw);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &_read);
    glGetIntegerv(GL_VIEWPORT, _viewport);
}

FramebufferRestore::~FramebufferRestore() {
    // Bound one by one: GL_FRAMEBUFFER would set both to the same framebuffer and lose a pair that
    // differed.
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(_draw));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(_read));
    glViewport(_viewport[0], _viewport[1], _viewport[2], _viewport[3]);
}

}  // namespace tdl::platform::gl
