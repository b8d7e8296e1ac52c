/*
 * Holds one GL context for the whole test process and lets tests draw into an off-screen target in
 * place of a window. Shared makes the context on its first call and makes it current on every
 * later one; UseWindowTarget then sets the target that ReadPixels reads back.
 */
#include "support/GlContext.h"

#include <EGL/egl.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include "Platform/Gl/ReadImage.h"
#include "Platform/Gl/WindowTarget.h"

namespace tdl::test {

namespace {

struct SharedState {
    std::unique_ptr<GlContext> context;
    std::string whyUnavailable;
    bool tried = false;
};

SharedState& State() {
    // Never destroyed: the context lives as long as the process, past every test's statics.
    static SharedState* state = new SharedState;
    return *state;
}

}  // namespace

void KeepGlDriverLoaded() {
    static const bool loaded = [] {
        const char* candidates[] = {"/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so",
                                    "/usr/lib/aarch64-linux-gnu/dri/swrast_dri.so", "/usr/lib/dri/swrast_dri.so"};
        for (const char* path : candidates) {
            // RTLD_NODELETE keeps the library mapped even after a matching dlclose, so the handle
            // need not be kept. The first path that loads ends the search.
            if (dlopen(path, RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE)) return true;
        }
        return false;
    }();
    (void)loaded;
}

GlContext* GlContext::Shared() {
    SharedState& state = State();
    // Set before the attempt, so a failure is not retried: later calls return null and the first
    // reason stays in WhyUnavailable.
    if (!state.tried) {
        state.tried = true;
        KeepGlDriverLoaded();
        std::string error;
        if (auto context = platform::gl::EglContext::Create(error)) {
            state.context.reset(new GlContext(std::move(context)));
        } else {
            state.whyUnavailable = "no OpenGL ES 3 context: " + error;
        }
    }
    if (state.context) state.context->MakeCurrent();
    return state.context.get();
}

const std::string& GlContext::WhyUnavailable() { return State().whyUnavailable; }

bool GlContext::MakeCurrent() { return _context->MakeCurrent(); }

const platform::gl::RenderTarget& GlContext::UseWindowTarget(int width, int height) {
    std::string error;
    auto target = platform::gl::RenderTarget::CreateOffscreen(width, height, error);
    // On failure the test is marked failed and the former target stays, to be bound again below.
    if (target) {
        _target = std::move(*target);
    } else {
        ADD_FAILURE() << "the test asked for a window target GL cannot have: " << error;
    }
    _target.Bind();
    platform::gl::WindowTarget::Set(_target);
    return _target;
}

std::optional<platform::Image> GlContext::ReadPixels() const {
    return platform::gl::ReadFramebufferImage(_target.Framebuffer(), _target.Width(), _target.Height());
}

WithoutGlContext::WithoutGlContext() {
    // With no current display there is no context to release.
    if (const EGLDisplay display = eglGetCurrentDisplay(); display != EGL_NO_DISPLAY) {
        EXPECT_TRUE(eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT));
    }
}

// Shared makes its context current on the thread that runs this destructor, whatever was current
// before the object was made.
WithoutGlContext::~WithoutGlContext() { GlContext::Shared(); }

}  // namespace tdl::test
