/*
 * Builds sound files in memory for tests. The three public encoders differ only in the format and
 * the libsndfile write call they pass to Make, which runs the encoder and returns the finished
 * bytes or throws. Sine makes interleaved samples that can be fed straight to EncodeSound.
 */
#include "support/SoundFiles.h"

#include <sndfile.h>

#include <cmath>
#include <numbers>
#include <optional>
#include <stdexcept>

#include "Platform/Audio/SoundEncoder.h"

namespace tdl::test {

namespace {

// Encodes through the engine's own sound encoder, letting `write` fill the file.
template <class WriteFn>
std::string Make(int format, int channels, int rate, WriteFn write) {
    std::optional<std::string> bytes = platform::audio::EncodeSoundFile(format, channels, rate, [&](SNDFILE* file) {
        write(file);
        return true;
    });
    // With no file handle to ask, sf_strerror(nullptr) gives the library's own last error.
    if (!bytes) throw std::runtime_error(std::string("cannot write the sound fixture: ") + sf_strerror(nullptr));
    return std::move(*bytes);
}

int FormatOf(SoundFileKind kind) {
    switch (kind) {
        case SoundFileKind::wavFloat: return SF_FORMAT_WAV | SF_FORMAT_FLOAT;
        case SoundFileKind::wavDouble: return SF_FORMAT_WAV | SF_FORMAT_DOUBLE;
        case SoundFileKind::wav16Extensible: return SF_FORMAT_WAVEX | SF_FORMAT_PCM_16;
        case SoundFileKind::flac: return SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
        case SoundFileKind::ogg: return SF_FORMAT_OGG | SF_FORMAT_VORBIS;
        case SoundFileKind::mp3: return SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
    }
    return 0;
}

}  // namespace

std::string Wav8(int channels, int rate, const std::vector<std::uint8_t>& samples) {
    // sf_write_raw counts bytes and converts nothing; at one byte a sample, the vector's size is
    // the right count.
    return Make(SF_FORMAT_WAV | SF_FORMAT_PCM_U8, channels, rate,
                [&](SNDFILE* file) { sf_write_raw(file, samples.data(), static_cast<sf_count_t>(samples.size())); });
}

std::string Wav16(int channels, int rate, const std::vector<std::int16_t>& samples) {
    // The count is in single samples, not frames, so it must be a multiple of the channel count.
    return Make(SF_FORMAT_WAV | SF_FORMAT_PCM_16, channels, rate,
                [&](SNDFILE* file) { sf_write_short(file, samples.data(), static_cast<sf_count_t>(samples.size())); });
}

std::string EncodeSound(SoundFileKind kind, int channels, int rate, const std::vector<float>& samples) {
    return Make(FormatOf(kind), channels, rate,
                [&](SNDFILE* file) { sf_write_float(file, samples.data(), static_cast<sf_count_t>(samples.size())); });
}

std::vector<float> Sine(int channels, int rate, int frames, float hz, float level) {
    std::vector<float> samples;
    samples.reserve(static_cast<std::size_t>(frames * channels));
    for (int i = 0; i < frames; ++i) {
        // Worked out from the frame index rather than summed up, so rounding errors do not pile
        // up. At 441 Hz and rate 44100 a period is 100 frames, and frame 25 reaches `level`.
        const double phase = 2.0 * std::numbers::pi * hz * i / rate;
        for (int c = 0; c < channels; ++c) samples.push_back(level * static_cast<float>(std::sin(phase)));
    }
    return samples;
}

}  // namespace tdl::test
