#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "Platform/Audio/SampleFormat.h"

namespace tdl::platform::audio {

// The file kinds the engine plays, named by the file's extension.
enum class AudioFileKind : std::uint8_t { ogg, wav, mp3, flac };

// A whole sound decoded into interleaved samples.
struct DecodedAudio {
    std::vector<std::uint8_t> bytes;
    SampleFormat format = SampleFormat::mono16;
    int frequency = 0;
};

// Decodes a whole sound file held in memory into `into`, whose byte buffer is reused (a
// caller decoding sound after sound keeps one record, whose memory is then touched once).
// 8-bit WAV stays 8-bit unsigned, 16-bit stays 16-bit, floating point stays (or becomes)
// 32-bit float; everything else becomes 16-bit, at the level it was recorded. Only mono and
// stereo are played. Data that is no file of `kind`, cannot be decoded, has more than two
// channels or would decode to more than 2 GiB answers false, with one line on the error
// channel saying why.
bool DecodeAudio(std::string_view data, AudioFileKind kind, DecodedAudio& into);

}  // namespace tdl::platform::audio
