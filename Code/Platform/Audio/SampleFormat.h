#pragma once

#include <cstdint>

namespace tdl::platform::audio {

// The sample layouts a buffer holds: 8-bit unsigned, 16-bit signed or 32-bit float, one or
// two interleaved channels.
enum class SampleFormat : std::uint8_t { mono8, stereo8, mono16, stereo16, monoFloat, stereoFloat };

int ChannelsOf(SampleFormat format);
int BitsOf(SampleFormat format);
// The layout of `channels` (1 or 2) channels of `bits` (8, 16 or 32) bits.
SampleFormat MakeSampleFormat(int channels, int bits);

}  // namespace tdl::platform::audio
