#pragma once

#include <memory>
#include <string>

#include "Platform/Gl/RenderTarget.h"

struct SDL_Window;

namespace tdl::platform::gl {

// An SDL window with an OpenGL ES 3 context drawing into its framebuffer 0. Holds the SDL
// video subsystem while alive.
class SdlWindowContext {
public:
    // The window is shown (or made hidden, for its owner to show later) and its context
    // current; empty with the reason in `error` when the size is not one a window can have
    // or SDL refuses the window or the context.
    static std::unique_ptr<SdlWindowContext> Create(const std::string& utf8Title, int width, int height,
                                                    std::string& error, bool hidden = false);
    // Whether a window can be that large; the reason in `error` when not.
    static bool SizeAllowed(int width, int height, std::string& error);
    ~SdlWindowContext();
    SdlWindowContext(const SdlWindowContext&) = delete;
    SdlWindowContext& operator=(const SdlWindowContext&) = delete;

    SDL_Window* Window() const { return _window; }
    // Framebuffer 0 at the window's current size in pixels.
    RenderTarget Target() const;
    bool MakeCurrent();
    void Swap();

private:
    SdlWindowContext(SDL_Window* window, void* context) : _window(window), _context(context) {}

    SDL_Window* _window;
    void* _context;
};

}  // namespace tdl::platform::gl
