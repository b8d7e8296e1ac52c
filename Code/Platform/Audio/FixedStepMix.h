#pragma once

#include <cstdint>
#include <vector>

#include "Platform/Audio/AudioContext.h"

namespace tdl::platform::audio {

// Sound on the game's clock: a loopback device, current for the process while it is open,
// whose sources move on only when a frame is rendered, by exactly that frame's time. A
// frame's samples are the whole samples its end reaches (at 44,100 Hz and 16 ms a frame
// is 705.6 samples: 705 or 706, never drifting), so where a sound ends depends on the frame
// count alone, never on how fast the machine is. With `record` the mix is kept as 16-bit
// stereo samples.
class FixedStepMix {
public:
    static constexpr int kFrequency = 44100;
    static constexpr int kChannels = 2;

    FixedStepMix(long stepMs, bool record);

    // False when the loopback device could not be opened (logged): sources then play on
    // whatever context the audio manager opens, in real time.
    bool IsOpen() const { return _context.IsOpen(); }
    // Mixes the next frame's samples, and keeps them when recording.
    void RenderFrame();
    // Interleaved left and right, clipped to full scale.
    const std::vector<std::int16_t>& Recording() const { return _recording; }

private:
    // The samples from the start to the end of frame `frames`.
    std::int64_t SamplesAfter(long frames) const;

    LoopbackContext _context;
    long _stepMs;
    bool _record;
    long _frames = 0;
    std::vector<float> _block;
    std::vector<std::int16_t> _recording;
};

}  // namespace tdl::platform::audio
