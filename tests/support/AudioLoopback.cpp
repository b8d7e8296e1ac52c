/*
 * Renders audio into memory for elapsed test time, carrying part frames over so that short steps
 * add up.
 */
#include "support/AudioLoopback.h"

#include <algorithm>
#include <cmath>

#include "support/TestClock.h"

namespace tdl::test {

AudioLoopback::AudioLoopback() : _context(kFrequency) {}

void AudioLoopback::RenderFrames(int frames) {
    if (frames <= 0) return;
    const std::size_t old = _samples.size();
    _samples.resize(old + static_cast<std::size_t>(frames) * 2);
    _context.Render(_samples.data() + old, frames);
}

void AudioLoopback::RenderMs(double ms) {
    _pendingFrames += ms * kFrequency / 1000.0;
    // 16 ms makes 705.6 frames: 705 are rendered and 0.6 carried, so the next 16 ms renders 706.
    // The 1e-6 saves a frame that rounding left just short.
    const double whole = std::floor(_pendingFrames + 1e-6);
    _pendingFrames -= whole;
    RenderFrames(static_cast<int>(whole));
}

void AudioLoopback::CatchUp(const TestClock& clock) {
    const std::int64_t now = clock.NowNs();
    // Negative until the first call, which only sets the start.
    if (_lastNs >= 0) RenderMs(static_cast<double>(now - _lastNs) / 1'000'000.0);
    _lastNs = now;
}

float AudioLoopback::Peak(std::size_t first, std::size_t count) const {
    float peak = 0.f;
    const std::size_t end = std::min(FrameCount(), first + count);
    for (std::size_t f = first; f < end; ++f) peak = std::max({peak, std::fabs(Left(f)), std::fabs(Right(f))});
    return peak;
}

}  // namespace tdl::test
