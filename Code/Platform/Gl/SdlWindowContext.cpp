/*
 * Opens an SDL window together with an OpenGL ES 3 context and ties their lifetimes to one object.
 * Create checks the size, starts SDL video, sets the context attributes, then makes the window and
 * the context, undoing the finished steps when a later one fails. The destructor takes the same
 * steps down in reverse. MakeCurrent and Create both adopt the context once it is current.
 */
#include "Platform/Gl/SdlWindowContext.h"

#include <SDL.h>

#include <fmt/format.h>

#include "Platform/Gl/CurrentContext.h"

namespace tdl::platform::gl {

namespace {

// Larger than any display and than the GL viewport limits of the drivers we run on.
constexpr int kMaxWindowSide = 16384;

}  // namespace

bool SdlWindowContext::SizeAllowed(int width, int height, std::string& error) {
    // Both ends are allowed: 1x16384 passes, while 0x600 and 16385x600 are refused.
    if (width > 0 && height > 0 && width <= kMaxWindowSide && height <= kMaxWindowSide) return true;
    error = fmt::format("no window can be {}x{} pixels (each side from 1 to {})", width, height, kMaxWindowSide);
    return false;
}

std::unique_ptr<SdlWindowContext> SdlWindowContext::Create(const std::string& utf8Title, int width, int height,
                                                           std::string& error, bool hidden) {
    if (!SizeAllowed(width, height, error)) return nullptr;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = fmt::format("SDL video did not start: {}", SDL_GetError());
        return nullptr;
    }
    // SDL reads these attributes when it creates the window and the context, so they must be set
    // before either.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_Window* window = SDL_CreateWindow(utf8Title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                          height, SDL_WINDOW_OPENGL | (hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN));
    if (!window) {
        error = fmt::format("SDL refused a {}x{} window: {}", width, height, SDL_GetError());
        // Balances the SDL_InitSubSystem above, which SDL counts by reference; the error text is
        // read first, before cleanup can replace it.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        error = fmt::format("SDL gave no OpenGL ES 3 context: {}", SDL_GetError());
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    // SDL_GL_CreateContext has already made the new context current, so it can be adopted without
    // a MakeCurrent call.
    AdoptCurrentContext();
    return std::unique_ptr<SdlWindowContext>(new SdlWindowContext(window, context));
}

SdlWindowContext::~SdlWindowContext() {
    // The context is released before it is deleted, and deleted while its window still exists.
    SDL_GL_MakeCurrent(_window, nullptr);
    SDL_GL_DeleteContext(_context);
    SDL_DestroyWindow(_window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

RenderTarget SdlWindowContext::Target() const {
    int width = 0;
    int height = 0;
    // Asked on each call, so a target taken before a resize keeps the old size.
    SDL_GL_GetDrawableSize(_window, &width, &height);
    return RenderTarget::WindowFramebuffer(width, height);
}

bool SdlWindowContext::MakeCurrent() {
    if (SDL_GL_MakeCurrent(_window, _context) != 0) return false;
    AdoptCurrentContext();
    return true;
}

void SdlWindowContext::Swap() { SDL_GL_SwapWindow(_window); }

}  // namespace tdl::platform::gl
