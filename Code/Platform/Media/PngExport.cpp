/*
 * Encodes an 8-bit image as a PNG in memory and, for an export, passes the finished bytes to an
 * atomic file write. Encoding comes first, so an image that cannot be encoded never reaches the
 * file step.
 */
#include "Platform/Media/PngExport.h"

#include <fmt/format.h>
#include <stb_image_write.h>

#include <cstring>
#include <vector>

#include "Platform/Debug/OutputChannel.h"
#include "Platform/Files/AtomicWrite.h"

namespace tdl::platform {

namespace {

// The write callback for stb: `context` is the string EncodePng passes in, and appending keeps the
// pieces in order however many calls deliver them.
void AppendBytes(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
}

}  // namespace

std::optional<std::string> EncodePng(const Image& image) {
    // A value outside the enum has 0 channel bytes, so it is refused here too.
    if (ChannelBytes(image.Format()) != 1) return std::nullopt;
    // PNG stores the top row first.
    const std::size_t packedRow = static_cast<std::size_t>(image.Width()) * static_cast<std::size_t>(image.PixelSize());
    std::vector<std::uint8_t> topFirst(packedRow * static_cast<std::size_t>(image.Height()));
    // Image rows run bottom first, so the copy turns them over: at height 3, output row 0 takes
    // image row 2.
    for (int y = 0; y < image.Height(); ++y) {
        std::memcpy(topFirst.data() + static_cast<std::size_t>(y) * packedRow, image.Row(image.Height() - 1 - y),
                    packedRow);
    }
    std::string file;
    if (!stbi_write_png_to_func(AppendBytes, &file, image.Width(), image.Height(), image.PixelSize(), topFirst.data(),
                                static_cast<int>(packedRow))) {
        return std::nullopt;
    }
    return file;
}

bool ExportPng(const Image& image, const std::string& path) {
    const auto file = EncodePng(image);
    if (!file) {
        WriteOutputLine(OutputChannel::Error, fmt::format("PNG export failed: pixel format {} cannot be written",
                                                          PixelFormatName(image.Format())));
        return false;
    }
    if (!WriteFileAtomic(path, *file)) {
        WriteOutputLine(OutputChannel::Error, fmt::format("PNG export failed: cannot write '{}'", path));
        return false;
    }
    return true;
}

}  // namespace tdl::platform
