#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Platform/Gl/EglContext.h"
#include "Platform/Gl/RenderTarget.h"
#include "Platform/Media/Image.h"

namespace tdl::test {

// The test process's one OpenGL ES 3 context (EGL surfaceless, llvmpipe on machines with
// no GPU), made on first use and kept until the process ends. Tests that need GL start with
//     auto* gl = GlContext::Shared();
//     if (!gl) GTEST_SKIP() << GlContext::WhyUnavailable();
class GlContext {
public:
    static GlContext* Shared();
    static const std::string& WhyUnavailable();

    // Makes the context current on the calling thread (tests that draw from another thread).
    bool MakeCurrent();
    // Replaces the window target by an off-screen one of the size, binds it and names it
    // the window the engine draws into.
    const platform::gl::RenderTarget& UseWindowTarget(int width, int height);
    const platform::gl::RenderTarget& WindowTarget() const { return _target; }
    // The window target's pixels as an RGBA8 image, bottom row first.
    std::optional<platform::Image> ReadPixels() const;

private:
    explicit GlContext(std::unique_ptr<platform::gl::EglContext> context) : _context(std::move(context)) {}

    std::unique_ptr<platform::gl::EglContext> _context;
    platform::gl::RenderTarget _target;
};

// While alive, the calling thread has no current GL context, so that the engine meets a GL
// that reports no version at all; the shared context is current again afterwards.
class WithoutGlContext {
public:
    WithoutGlContext();
    ~WithoutGlContext();
    WithoutGlContext(const WithoutGlContext&) = delete;
    WithoutGlContext& operator=(const WithoutGlContext&) = delete;
};

// Keeps Mesa's software driver loaded until the process ends. EGL unloads it when the last
// display terminates, after which the leak check sees its allocations as unnamed leaks.
// Call before the first context (GlContext::Shared does).
void KeepGlDriverLoaded();

}  // namespace tdl::test
