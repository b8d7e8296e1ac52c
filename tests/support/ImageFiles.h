#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Media/Image.h"

namespace tdl::test {

// Image files made by the tests, pixels given top row first and tightly packed.
// PNG with 16-bit channels, which the encoders the engine links cannot write.
std::string Png16(int width, int height, int channels, const std::vector<std::uint16_t>& samples);
// An 8-bit palette PNG: the palette's entries (r, g, b, a; a tRNS chunk holds the alphas
// when one is below 255) and one index per pixel.
std::string PngPalette(int width, int height, const std::vector<std::array<std::uint8_t, 4>>& palette,
                       const std::vector<std::uint8_t>& indices);
// 8-bit files of 1..4 channels through the system's stb encoders; JPEG takes 1 or 3.
std::string Png8(int width, int height, int channels, const std::vector<std::uint8_t>& samples);
std::string Bmp8(int width, int height, int channels, const std::vector<std::uint8_t>& samples);
std::string Jpeg8(int width, int height, int channels, const std::vector<std::uint8_t>& samples);
// Lossless WebP of 3 or 4 channels.
std::string WebP8(int width, int height, int channels, const std::vector<std::uint8_t>& samples);
// An animated lossless RGBA WebP of two frames, each given top row first.
std::string AnimatedWebP(int width, int height, const std::vector<std::uint8_t>& first,
                         const std::vector<std::uint8_t>& second);
// A PNG, BMP, JPEG or lossless WebP file as above whose header claims another size; the
// pixel data stays that of the picture it was made for. A lossless WebP names at most
// 16384, a JPEG 65535 per side.
std::string ClaimingSize(std::string file, std::uint32_t width, std::uint32_t height);

// The PNG file with a private chunk of `bytes` zero bytes after its header, which readers
// skip: a file that takes long to read and no longer to decode.
std::string WithPrivateChunk(std::string png, std::size_t bytes);

// An image's pixel bytes as a vector of their own, to compare and to keep past the image.
std::vector<std::uint8_t> BytesOf(const platform::Image& image);

}  // namespace tdl::test
