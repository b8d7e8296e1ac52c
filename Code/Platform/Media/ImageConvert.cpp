/*
 * Converts pixel by pixel through one common form, four channels on a 16-bit scale, so one reader
 * and one writer serve every pair of formats. ConvertImage allocates the target, then walks both
 * images row by row, stepping through each with its own pixel size and stride. ReadPixel fills in
 * the channels a source lacks, and WritePixel drops those the target has no room for.
 */
#include "Platform/Media/ImageConvert.h"

#include <array>
#include <cstring>

namespace tdl::platform {

namespace {

constexpr unsigned kMax16 = 65535;

// One pixel as red, green, blue and alpha on the 16-bit scale.
using Rgba16 = std::array<unsigned, 4>;

unsigned ReadChannel(const std::uint8_t* at, int channelBytes) {
    // 257 maps the full range exactly: 255 * 257 = 65535, and 128 becomes 32896.
    if (channelBytes == 1) return *at * 257u;
    std::uint16_t value;
    // Copied rather than dereferenced, since with row alignment 1 a channel may start at an odd
    // address.
    std::memcpy(&value, at, sizeof value);
    return value;
}

void WriteChannel(std::uint8_t* at, int channelBytes, unsigned value) {
    // Adding half the divisor rounds to nearest, so 8-bit values survive a round trip: 32896 * 255
    // + 32767, divided by 65535, gives 128 again.
    if (channelBytes == 1) {
        *at = static_cast<std::uint8_t>((value * 255u + kMax16 / 2) / kMax16);
        return;
    }
    const auto wide = static_cast<std::uint16_t>(value);
    std::memcpy(at, &wide, sizeof wide);
}

Rgba16 ReadPixel(const std::uint8_t* at, PixelFormat format) {
    const int size = ChannelBytes(format);
    const int channels = ChannelCount(format);
    const auto channel = [&](int i) { return ReadChannel(at + i * size, size); };
    if (channels <= 2) {
        const unsigned grey = channel(0);
        return {grey, grey, grey, channels == 2 ? channel(1) : kMax16};
    }
    return {channel(0), channel(1), channel(2), channels == 4 ? channel(3) : kMax16};
}

void WritePixel(std::uint8_t* at, PixelFormat format, const Rgba16& pixel) {
    const int size = ChannelBytes(format);
    const int channels = ChannelCount(format);
    const bool grey = channels <= 2;
    const bool alpha = channels == 2 || channels == 4;
    const int colours = grey ? 1 : 3;
    for (int i = 0; i < colours; ++i) WriteChannel(at + i * size, size, pixel[static_cast<std::size_t>(i)]);
    // Alpha follows the colours: byte 1 in 8-bit grey with alpha, byte 6 in 16-bit RGBA.
    if (alpha) WriteChannel(at + colours * size, size, pixel[3]);
}

}  // namespace

std::optional<Image> ConvertImage(const Image& image, PixelFormat target) {
    auto converted = Image::Zeroed(target, image.Width(), image.Height(), image.RowAlignment());
    if (!converted) return std::nullopt;
    Image& result = *converted;
    const int from = image.PixelSize();
    const int to = result.PixelSize();
    for (int y = 0; y < image.Height(); ++y) {
        const std::uint8_t* source = image.Row(y);
        std::uint8_t* destination = result.Row(y);
        for (int x = 0; x < image.Width(); ++x) {
            WritePixel(destination + x * to, target, ReadPixel(source + x * from, image.Format()));
        }
    }
    return converted;
}

}  // namespace tdl::platform
