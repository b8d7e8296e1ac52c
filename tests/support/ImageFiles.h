#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tdl::test {

// Image files made by the tests, pixels given top row first and tightly packed.
// PNG with 16-bit channels, which the encoders the engine links cannot write.
std::string Png16(int width, int height, int channels, const std::vector<std::uint16_t>& samples);
// 8-bit files of 1..4 channels through the system's stb encoders; JPEG takes 1 or 3.
std::string Png8(int width, int height, int channels, const std::vector<std::uint8_t>& samples);
std::string Bmp8(int width, int height, int channels, const std::vector<std::uint8_t>& samples);
std::string Jpeg8(int width, int height, int channels, const std::vector<std::uint8_t>& samples);
// Lossless WebP of 3 or 4 channels.
std::string WebP8(int width, int height, int channels, const std::vector<std::uint8_t>& samples);
// An animated lossless RGBA WebP of two frames, each given top row first.
std::string AnimatedWebP(int width, int height, const std::vector<std::uint8_t>& first,
                         const std::vector<std::uint8_t>& second);

}  // namespace tdl::test
