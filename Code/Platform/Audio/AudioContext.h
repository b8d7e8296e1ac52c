#pragma once

#include <memory>

namespace tdl::platform::audio {

// The process has at most one current audio context: the default output device's, or a
// loopback device that renders into memory (tests and benchmarks). Engine code only asks
// whether one exists; whoever opened it closes it.

// Whether an audio context is current in this process.
bool ProcessContextExists();

// Opens the default output device and makes its context current; false (with one line on
// the error channel) when there is no device or no context, or when a context is current
// already. A context opened here is closed at process exit if nobody closed it.
bool OpenDefaultProcessContext();
// Closes the context OpenDefaultProcessContext made; nothing otherwise.
void CloseDefaultProcessContext();

// A loopback device rendering stereo float samples at `frequency` into memory, current for
// the process while it is open. Move-only; an empty one (the open failed, logged on the
// error channel) renders silence.
class LoopbackContext {
public:
    explicit LoopbackContext(int frequency);
    ~LoopbackContext();
    LoopbackContext(LoopbackContext&&) noexcept;
    LoopbackContext& operator=(LoopbackContext&&) noexcept;
    LoopbackContext(const LoopbackContext&) = delete;
    LoopbackContext& operator=(const LoopbackContext&) = delete;

    bool IsOpen() const { return _impl != nullptr; }
    int Frequency() const { return _frequency; }
    // Mixes `frames` frames of every playing source into `out` (2 floats per frame),
    // moving the sources on by that time.
    void Render(float* out, int frames);

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
    int _frequency = 0;
};

}  // namespace tdl::platform::audio
