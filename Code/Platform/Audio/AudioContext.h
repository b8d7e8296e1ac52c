#pragma once

#include <memory>

namespace tdl::platform::audio {

// The process has at most one current audio context: the default output device's, or a
// loopback device that renders into memory (tests and benchmarks). Engine code only asks
// whether one exists (AwaitProcessContext); whoever opened it closes it.

// Starts opening the default output device and making its context current, on a thread of
// its own, and returns at once; nothing when an open is under way or a context is current.
// Every OpenAL name made here waits for the open first. A context opened this way is
// closed at process exit if nobody closed it.
void StartOpeningDefaultProcessContext();
// Whether no open is under way or the one under way has finished, so that awaiting it
// does not wait.
bool IsOpeningDone();
// Waits for an open under way; the first caller after it writes one line on the error
// channel when there was no device or no context, or when another context was current.
// Then whether a context is current.
bool AwaitProcessContext();
// Closes the context the open made (after waiting for it); nothing otherwise.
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
