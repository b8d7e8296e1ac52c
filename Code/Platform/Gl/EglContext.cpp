/*
 * Makes a GLES 3 context on Mesa's surfaceless display and takes it down again. Create goes from
 * display to configuration to context, makes that current, and stops at the first step that fails,
 * with EGL's error code in the message where EGL gives one. A count of live contexts, shared by
 * all of them, decides whether a failed Create or a destructor may terminate the display.
 */
#include "Platform/Gl/EglContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <fmt/format.h>

#include <atomic>

#include "Platform/Gl/CurrentContext.h"

namespace tdl::platform::gl {

namespace {

std::string EglFailure(const char* step) { return fmt::format("{} failed (EGL error 0x{:04x})", step, eglGetError()); }

// The contexts alive on the one surfaceless display. EGL does not count initialisations, and
// terminating the display ends every context on it: only the last context to go may.
std::atomic<int> gContextsAlive{0};

void TerminateIfUnused(EGLDisplay display) {
    if (gContextsAlive.load() == 0) eglTerminate(display);
}

}  // namespace

std::unique_ptr<EglContext> EglContext::Create(std::string& error) {
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) {
        error = "EGL has no eglGetPlatformDisplayEXT";
        return nullptr;
    }
    EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY) {
        error = EglFailure("eglGetPlatformDisplayEXT(surfaceless)");
        return nullptr;
    }
    if (!eglInitialize(display, nullptr, nullptr)) {
        error = EglFailure("eglInitialize");
        return nullptr;
    }
    const auto fail = [&](const char* step) -> std::unique_ptr<EglContext> {
        // Read before the display may be terminated: eglGetError tells only of the latest EGL
        // call, so eglTerminate would replace the code.
        error = EglFailure(step);
        TerminateIfUnused(display);
        return nullptr;
    };
    if (!eglBindAPI(EGL_OPENGL_ES_API)) return fail("eglBindAPI");
    // No surface type: a surfaceless display offers no window configurations.
    const EGLint configAttributes[] = {EGL_SURFACE_TYPE, 0, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT,
                                       EGL_RED_SIZE,     8, EGL_GREEN_SIZE,      8,
                                       EGL_BLUE_SIZE,    8, EGL_ALPHA_SIZE,      8,
                                       EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    // EGL reports success even when no configuration matches, with a count of 0, so both are
    // checked.
    if (!eglChooseConfig(display, configAttributes, &config, 1, &count) || count < 1) {
        return fail("eglChooseConfig(GLES 3, RGBA8)");
    }
    const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
    if (context == EGL_NO_CONTEXT) return fail("eglCreateContext(GLES 3.0)");
    // Counted before the object exists, because its destructor counts down. If MakeCurrent fails
    // below, the result dies on return and takes the count back.
    ++gContextsAlive;
    std::unique_ptr<EglContext> result(new EglContext(display, context));
    if (!result->MakeCurrent()) {
        error = EglFailure("eglMakeCurrent");
        return nullptr;
    }
    return result;
}

EglContext::~EglContext() {
    // Let go first: EGL puts off destroying a context for as long as it is current.
    eglMakeCurrent(_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(_display, _context);
    --gContextsAlive;
    TerminateIfUnused(_display);
}

bool EglContext::MakeCurrent() {
    if (eglMakeCurrent(_display, EGL_NO_SURFACE, EGL_NO_SURFACE, _context) != EGL_TRUE) return false;
    // Only after a successful switch, so a failed one leaves the engine's records alone.
    AdoptCurrentContext();
    return true;
}

}  // namespace tdl::platform::gl
