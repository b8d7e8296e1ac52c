/*
 * Allocates the storage of one renderbuffer once the size has passed the context's limit;
 * otherwise returns nothing, with the reason in `error`.
 */
#include "Platform/Gl/Renderbuffer.h"

#include <GLES3/gl3.h>
#include <fmt/format.h>

namespace tdl::platform::gl {

std::optional<Renderbuffer> Renderbuffer::Allocate(Format format, int width, int height, std::string& error) {
    GLint limit = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &limit);
    if (width <= 0 || height <= 0 || width > limit || height > limit) {
        error = fmt::format("renderbuffer size {}x{} is outside 1..{}", width, height, limit);
        return std::nullopt;
    }
    // Indexed by the value of Format, so the order must follow its enumerators.
    static constexpr GLenum kFormats[] = {GL_RGBA8, GL_DEPTH_COMPONENT32F, GL_DEPTH24_STENCIL8};
    GLuint name = 0;
    glGenRenderbuffers(1, &name);
    Renderbuffer buffer(name, format);
    glBindRenderbuffer(GL_RENDERBUFFER, name);
    // Storage goes to the renderbuffer bound just above, which stays bound on return.
    glRenderbufferStorage(GL_RENDERBUFFER, kFormats[static_cast<int>(format)], width, height);
    return buffer;
}

}  // namespace tdl::platform::gl
