#pragma once

namespace tdl::platform::gl {

// Remembers the bound framebuffers and the viewport, and binds them again when it dies:
// drawing into a framebuffer of one's own leaves the caller's target as it was.
class FramebufferRestore {
public:
    FramebufferRestore();
    ~FramebufferRestore();
    FramebufferRestore(const FramebufferRestore&) = delete;
    FramebufferRestore& operator=(const FramebufferRestore&) = delete;

private:
    int _draw = 0;
    int _read = 0;
    int _viewport[4] = {};
};

}  // namespace tdl::platform::gl
