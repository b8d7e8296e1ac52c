/*
 * ChannelsOf and MakeSampleFormat compute with the order of the enum's values, so reordering them
 * breaks both.
 */
#include "Platform/Audio/SampleFormat.h"

namespace tdl::platform::audio {

namespace {
constexpr int kBitsPerByte = 8;
constexpr int kFloatBits = 32;
constexpr int kShortBits = 16;
}  // namespace

int ChannelsOf(SampleFormat format) { return static_cast<int>(format) % 2 + 1; }

int BitsOf(SampleFormat format) {
    switch (format) {
        case SampleFormat::mono8:
        case SampleFormat::stereo8: return kBitsPerByte;
        case SampleFormat::mono16:
        case SampleFormat::stereo16: return kShortBits;
        default: return kFloatBits;
    }
}

SampleFormat MakeSampleFormat(int channels, int bits) {
    // Each width has a mono, stereo pair: 2 channels of 16 bits give 2 + 1 = 3, stereo16.
    const int base = bits == kBitsPerByte ? 0 : bits == kShortBits ? 2 : 4;
    return static_cast<SampleFormat>(base + (channels == 2 ? 1 : 0));
}

}  // namespace tdl::platform::audio
