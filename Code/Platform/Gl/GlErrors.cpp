/*
 * Gathers GL's own errors and injected ones into one list, and names them. Injected errors wait
 * under a mutex and need no context, while draining needs one because it asks GL too.
 */
#include "Platform/Gl/GlErrors.h"

#include <GLES3/gl3.h>
#include <fmt/format.h>

#include <mutex>

namespace tdl::platform::gl {

namespace {

// A lost context may report an error on every call; the drain stops after this many.
constexpr int kMaxDrainedErrors = 64;

std::mutex injectedMutex;
std::vector<GlError> injected;

}  // namespace

std::vector<GlError> DrainGlErrors() {
    std::vector<GlError> errors;
    {
        std::lock_guard lock(injectedMutex);
        errors.swap(injected);
    }
    // glGetError returns one error and clears it, so it is asked again until none is left.
    // Injected errors do not count towards the limit.
    for (int i = 0; i < kMaxDrainedErrors; ++i) {
        const GLenum error = glGetError();
        if (error == GL_NO_ERROR) break;
        errors.push_back(static_cast<GlError>(error));
    }
    return errors;
}

std::string GlErrorName(GlError error) {
    switch (error) {
        case GlError::invalidEnum: return "GL_INVALID_ENUM";
        case GlError::invalidValue: return "GL_INVALID_VALUE";
        case GlError::invalidOperation: return "GL_INVALID_OPERATION";
        case GlError::outOfMemory: return "GL_OUT_OF_MEMORY";
        case GlError::invalidFramebufferOperation: return "GL_INVALID_FRAMEBUFFER_OPERATION";
    }
    // Drained codes are cast unchecked, so one outside the enum ends up here: 0x0507 gives
    // "0x0507".
    return fmt::format("0x{:04X}", static_cast<unsigned>(error));
}

void InjectGlError(GlError error) {
    std::lock_guard lock(injectedMutex);
    injected.push_back(error);
}

}  // namespace tdl::platform::gl
