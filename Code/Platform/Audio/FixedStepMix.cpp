/*
 * Each rendered frame takes its sample count from the running total, mixes that block through the
 * loopback context and, when recording, appends it as 16-bit samples.
 */
#include "Platform/Audio/FixedStepMix.h"

#include <algorithm>
#include <cmath>

namespace tdl::platform::audio {

namespace {

constexpr std::int64_t kMsPerSecond = 1000;
constexpr float kFullScale = 32767.f;

}  // namespace

FixedStepMix::FixedStepMix(long stepMs, bool record) : _context(kFrequency), _stepMs(stepMs), _record(record) {}

std::int64_t FixedStepMix::SamplesAfter(long frames) const {
    return std::int64_t{frames} * _stepMs * kFrequency / kMsPerSecond;
}

void FixedStepMix::RenderFrame() {
    // Subtracting two rounded-down totals carries the fraction over: at 16 ms the totals 705,
    // 1411, 2116 give 705, 706, 705.
    const auto count = static_cast<int>(SamplesAfter(_frames + 1) - SamplesAfter(_frames));
    ++_frames;
    _block.resize(static_cast<std::size_t>(count) * kChannels);
    _context.Render(_block.data(), count);
    if (!_record) return;
    for (const float sample : _block) {
        _recording.push_back(static_cast<std::int16_t>(std::lrint(std::clamp(sample, -1.f, 1.f) * kFullScale)));
    }
}

}  // namespace tdl::platform::audio
