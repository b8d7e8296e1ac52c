/*
 * Builds images whose stride, height and byte count agree. The three factories put their arguments
 * through StrideFor before they call a private constructor, which stores what it gets unchecked.
 * Pixels then live either in the vector or in the foreign block, and the header's accessors use
 * the block whenever it is set.
 */
#include "Platform/Media/Image.h"

#include <utility>

namespace tdl::platform {

Image::Image(PixelFormat format, int width, int height, int rowAlignment, std::size_t rowStride,
             std::vector<std::uint8_t> bytes)
    : _format(format),
      _width(width),
      _height(height),
      _rowAlignment(rowAlignment),
      _rowStride(rowStride),
      _bytes(std::move(bytes)) {}

Image::Image(PixelFormat format, int width, int height, int rowAlignment, std::size_t rowStride, ForeignBytes bytes)
    : _format(format),
      _width(width),
      _height(height),
      _rowAlignment(rowAlignment),
      _rowStride(rowStride),
      _foreign(std::move(bytes)) {}

// Reads through Bytes(), so a foreign block is copied too; _foreign keeps its null default, which
// makes the accessors fall back to the new vector.
Image::Image(const Image& other)
    : _format(other._format),
      _width(other._width),
      _height(other._height),
      _rowAlignment(other._rowAlignment),
      _rowStride(other._rowStride),
      _bytes(other.Bytes().begin(), other.Bytes().end()) {}

Image& Image::operator=(const Image& other) {
    // The copy is made first and then move-assigned, so an allocation that throws leaves this
    // image as it was.
    if (this != &other) *this = Image(other);
    return *this;
}

std::optional<std::size_t> Image::StrideFor(PixelFormat format, int width, int height, int rowAlignment) {
    const bool alignmentKnown = rowAlignment == 1 || rowAlignment == 2 || rowAlignment == 4 || rowAlignment == 8;
    const int pixelBytes = PixelBytes(format);
    // Must precede the casts below: a negative size would turn into a huge unsigned one.
    if (width <= 0 || height <= 0 || !alignmentKnown || pixelBytes == 0) return std::nullopt;
    const std::uint64_t packed = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(pixelBytes);
    // Rounds up to a multiple of the alignment: 15 packed bytes at alignment 4 give 18 / 4 = 4,
    // times 4 = 16.
    const std::uint64_t stride = (packed + static_cast<std::uint64_t>(rowAlignment) - 1) /
                                 static_cast<std::uint64_t>(rowAlignment) * static_cast<std::uint64_t>(rowAlignment);
    if (stride * static_cast<std::uint64_t>(height) > kMaxBytes) return std::nullopt;
    return static_cast<std::size_t>(stride);
}

std::optional<Image> Image::FromBytes(PixelFormat format, int width, int height, std::vector<std::uint8_t> bytes,
                                      int rowAlignment) {
    const auto stride = StrideFor(format, width, height, rowAlignment);
    // The last row's padding counts too: two rows of 15 bytes at alignment 4 need 32 bytes, not
    // 31.
    if (!stride || bytes.size() != *stride * static_cast<std::size_t>(height)) return std::nullopt;
    return Image(format, width, height, rowAlignment, *stride, std::move(bytes));
}

std::optional<Image> Image::FromForeignBytes(PixelFormat format, int width, int height, ForeignBytes bytes,
                                             std::size_t size, int rowAlignment) {
    const auto stride = StrideFor(format, width, height, rowAlignment);
    // On refusal the block is still held by `bytes`, whose deleter frees it on return.
    if (!stride || !bytes || size != *stride * static_cast<std::size_t>(height)) return std::nullopt;
    return Image(format, width, height, rowAlignment, *stride, std::move(bytes));
}

std::optional<Image> Image::Zeroed(PixelFormat format, int width, int height, int rowAlignment) {
    const auto stride = StrideFor(format, width, height, rowAlignment);
    if (!stride) return std::nullopt;
    return Image(format, width, height, rowAlignment, *stride,
                 std::vector<std::uint8_t>(*stride * static_cast<std::size_t>(height)));
}

}  // namespace tdl::platform
