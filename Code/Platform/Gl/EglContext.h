#pragma once

#include <memory>
#include <string>

namespace tdl::platform::gl {

// An OpenGL ES 3 context with no window and no display server (Mesa's surfaceless
// platform), for tests, tools and the headless host. It has no framebuffer 0: draw into a
// RenderTarget::CreateOffscreen target.
class EglContext {
public:
    // The new context is current on the calling thread; empty with the reason in `error`.
    static std::unique_ptr<EglContext> Create(std::string& error);
    ~EglContext();
    EglContext(const EglContext&) = delete;
    EglContext& operator=(const EglContext&) = delete;

    bool MakeCurrent();

private:
    EglContext(void* display, void* context) : _display(display), _context(context) {}

    void* _display;
    void* _context;
};

}  // namespace tdl::platform::gl
