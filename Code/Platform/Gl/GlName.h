#pragma once

#include <utility>

namespace tdl::platform::gl {

// The kinds of GL object names, each with its own delete call.
enum class GlNameKind { buffer, texture, vertexArray, renderbuffer, framebuffer, program, shader };

// Deletes the name at once on the GL thread; from any other thread queues it for
// DeleteQueuedGlNames.
void ReleaseGlName(GlNameKind kind, unsigned name);
// On the GL thread: deletes every name queued from other threads. The core calls it each frame.
void DeleteQueuedGlNames();
// Names waiting in the queue (for tests and statistics).
std::size_t QueuedGlNameCount();

// Owns one GL name: move-only, empty (0) after a move or `release`, deleted when it dies.
// An empty one needs no context, so it is a safe member.
template <GlNameKind Kind>
class GlName {
public:
    GlName() = default;
    explicit GlName(unsigned name) : _name(name) {}
    ~GlName() {
        if (_name != 0) ReleaseGlName(Kind, _name);
    }
    GlName(GlName&& other) noexcept : _name(std::exchange(other._name, 0)) {}
    GlName& operator=(GlName&& other) noexcept {
        if (this != &other) {
            if (_name != 0) ReleaseGlName(Kind, _name);
            _name = std::exchange(other._name, 0);
        }
        return *this;
    }
    GlName(const GlName&) = delete;
    GlName& operator=(const GlName&) = delete;

    unsigned Id() const { return _name; }
    explicit operator bool() const { return _name != 0; }
    // Gives the name up without deleting it.
    unsigned release() { return std::exchange(_name, 0); }

private:
    unsigned _name = 0;
};

}  // namespace tdl::platform::gl
