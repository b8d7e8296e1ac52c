#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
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

    // A block of pixel bytes a C library allocated, with the function that frees it.
    using ForeignBytes = std::unique_ptr<std::uint8_t, void (*)(void*)>;

    // Takes the bytes over; nothing when the size is not positive, the format or alignment
    // unknown, the image too large or `bytes` not of the size the rest asks for.
    static std::optional<Image> FromBytes(PixelFormat format, int width, int height, std::vector<std::uint8_t> bytes,
                                          int rowAlignment = kDefaultRowAlignment);
    // The same for a block a decoder allocated, `size` bytes long: the image frees it, and so
    // does a refusal.
    static std::optional<Image> FromForeignBytes(PixelFormat format, int width, int height, ForeignBytes bytes,
                                                 std::size_t size, int rowAlignment);
    // All bytes zero; nothing on the same grounds.
    static std::optional<Image> Zeroed(PixelFormat format, int width, int height,
                                       int rowAlignment = kDefaultRowAlignment);

    // The row stride the arguments give, or nothing when they describe no valid image.
    static std::optional<std::size_t> StrideFor(PixelFormat format, int width, int height, int rowAlignment);

    // A copy holds its pixels in a vector of its own, wherever the original's are.
    Image(const Image& other);
    Image& operator=(const Image& other);
    Image(Image&&) noexcept = default;
    Image& operator=(Image&&) noexcept = default;
    ~Image() = default;

    PixelFormat Format() const { return _format; }
    int Width() const { return _width; }
    int Height() const { return _height; }
    int RowAlignment() const { return _rowAlignment; }
    std::size_t RowStride() const { return _rowStride; }
    int PixelSize() const { return PixelBytes(_format); }

    std::span<const std::uint8_t> Bytes() const { return {Data(), ByteCount()}; }
    // Row 0 is the bottom row.
    const std::uint8_t* Row(int y) const { return Data() + static_cast<std::size_t>(y) * _rowStride; }
    std::uint8_t* Row(int y) { return Data() + static_cast<std::size_t>(y) * _rowStride; }

private:
    Image(PixelFormat format, int width, int height, int rowAlignment, std::size_t rowStride,
          std::vector<std::uint8_t> bytes);
    Image(PixelFormat format, int width, int height, int rowAlignment, std::size_t rowStride, ForeignBytes bytes);

    const std::uint8_t* Data() const { return _foreign ? _foreign.get() : _bytes.data(); }
    std::uint8_t* Data() { return _foreign ? _foreign.get() : _bytes.data(); }
    std::size_t ByteCount() const { return _rowStride * static_cast<std::size_t>(_height); }

    PixelFormat _format;
    int _width;
    int _height;
    int _rowAlignment;
    std::size_t _rowStride;
    // The pixels: the image's own vector, or, when set, the block a decoder gave.
    std::vector<std::uint8_t> _bytes;
    ForeignBytes _foreign{nullptr, nullptr};
};

}  // namespace tdl::platform
