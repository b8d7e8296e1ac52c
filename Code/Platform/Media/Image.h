#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "Platform/Media/PixelFormat.h"

namespace tdl::platform {

// A picture in memory as GL takes it: rows from the bottom row up, each row padded to the
// row alignment (1, 2, 4 or 8 bytes). 16-bit channels are stored in the machine's byte order.
// An image always has a positive size and exactly the bytes its size and format ask for;
// the factories refuse anything else.
class Image {
public:
    // The largest pixel array an image may hold, so that a forged header cannot make the
    // engine allocate without bound.
    static constexpr std::uint64_t kMaxBytes = std::uint64_t{1} << 29;
    static constexpr int kDefaultRowAlignment = 4;

    // Takes the bytes over; nothing when the size is not positive, the format or alignment
    // unknown, the image too large or `bytes` not of the size the rest asks for.
    static std::optional<Image> FromBytes(PixelFormat format, int width, int height, std::vector<std::uint8_t> bytes,
                                          int rowAlignment = kDefaultRowAlignment);
    // All bytes zero; nothing on the same grounds.
    static std::optional<Image> Zeroed(PixelFormat format, int width, int height,
                                       int rowAlignment = kDefaultRowAlignment);

    // The row stride the arguments give, or nothing when they describe no valid image.
    static std::optional<std::size_t> StrideFor(PixelFormat format, int width, int height, int rowAlignment);

    PixelFormat Format() const { return _format; }
    int Width() const { return _width; }
    int Height() const { return _height; }
    int RowAlignment() const { return _rowAlignment; }
    std::size_t RowStride() const { return _rowStride; }
    int PixelSize() const { return PixelBytes(_format); }

    const std::vector<std::uint8_t>& Bytes() const { return _bytes; }
    // Row 0 is the bottom row.
    const std::uint8_t* Row(int y) const { return _bytes.data() + static_cast<std::size_t>(y) * _rowStride; }
    std::uint8_t* Row(int y) { return _bytes.data() + static_cast<std::size_t>(y) * _rowStride; }

private:
    Image(PixelFormat format, int width, int height, int rowAlignment, std::size_t rowStride,
          std::vector<std::uint8_t> bytes);

    PixelFormat _format;
    int _width;
    int _height;
    int _rowAlignment;
    std::size_t _rowStride;
    std::vector<std::uint8_t> _bytes;
};

}  // namespace tdl::platform
