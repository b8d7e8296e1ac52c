#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tdl::test {

// Sound files made by the tests with libsndfile, samples interleaved: float, double and
// 16-bit WAV (the last in the extensible layout), FLAC, Ogg Vorbis, MP3.
enum class SoundFileKind { wavFloat, wavDouble, wav16Extensible, flac, ogg, mp3 };

// 8-bit unsigned WAV holding exactly these bytes.
std::string Wav8(int channels, int rate, const std::vector<std::uint8_t>& samples);
// 16-bit WAV holding exactly these samples.
std::string Wav16(int channels, int rate, const std::vector<std::int16_t>& samples);
// A file of `kind` encoded from samples in -1..1 (float WAV keeps them exactly).
std::string EncodeSound(SoundFileKind kind, int channels, int rate, const std::vector<float>& samples);
// `frames` frames of a sine of `hz` at `level`, on every channel.
std::vector<float> Sine(int channels, int rate, int frames, float hz, float level);

}  // namespace tdl::test
