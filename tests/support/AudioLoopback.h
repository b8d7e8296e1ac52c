#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Platform/Audio/AudioContext.h"

namespace tdl::test {

class TestClock;

// The process's audio context for a test: a loopback device (stereo float, 44,100 Hz)
// that renders into memory only when the test says so, so play positions, ends and fades
// move with the test clock:
//
//     test::AudioLoopback audio;
//     runner.AddFrameStep([&] { audio.CatchUp(runner.Clock()); });
//
// Mono sources are panned into both channels; gain changes ramp over a few samples.
class AudioLoopback {
public:
    static constexpr int kFrequency = 44100;

    AudioLoopback();
    bool IsOpen() const { return _context.IsOpen(); }

    // Renders `frames` more frames into the recording.
    void RenderFrames(int frames);
    void RenderMs(double ms);
    // Renders the time `clock` moved on since the last call (the first call starts there).
    void CatchUp(const TestClock& clock);

    std::size_t FrameCount() const { return _samples.size() / 2; }
    float Left(std::size_t frame) const { return _samples[frame * 2]; }
    float Right(std::size_t frame) const { return _samples[frame * 2 + 1]; }
    // The largest magnitude over both channels of `count` frames from `first`.
    float Peak(std::size_t first, std::size_t count) const;
    // Forgets what was rendered; frame numbers start at 0 again.
    void Clear() { _samples.clear(); }

private:
    platform::audio::LoopbackContext _context;
    std::vector<float> _samples;
    double _pendingFrames = 0.0;
    std::int64_t _lastNs = -1;
};

}  // namespace tdl::test
