#include "Platform/Media/ImageImport.h"

#include <fmt/format.h>
#include <stb_image.h>
#include <webp/decode.h>
#include <webp/demux.h>

#include <climits>
#include <cstring>
#include <memory>

#include "Platform/Debug/OutputChannel.h"

namespace tdl::platform {

namespace {

void ReportFailure(std::string_view why) {
    WriteOutputLine(OutputChannel::Error, fmt::format("image import failed: {}", why));
}

bool IsWebP(std::string_view data) {
    return data.size() >= 12 && data.substr(0, 4) == "RIFF" && data.substr(8, 4) == "WEBP";
}

constexpr std::string_view kPngSignature{"\x89PNG\r\n\x1a\n", 8};
// Length, type and checksum around each PNG chunk's data.
constexpr std::uint64_t kPngChunkFrame = 12;

// Whether every chunk of a PNG file lies inside the data: the decoder sizes its buffers by
// the lengths chunks claim, so a few forged bytes would otherwise ask for gigabytes.
bool PngChunksFit(std::string_view data) {
    std::uint64_t at = kPngSignature.size();
    while (at + kPngChunkFrame <= data.size()) {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(data.data()) + at;
        const std::uint64_t length = (std::uint64_t{bytes[0]} << 24) | (std::uint64_t{bytes[1]} << 16) |
                                     (std::uint64_t{bytes[2]} << 8) | bytes[3];
        if (length > data.size() - at - kPngChunkFrame) return false;
        at += kPngChunkFrame + length;
    }
    return true;
}

// A zeroed image of the decoded size, or nothing with the reason logged.
std::optional<Image> Canvas(PixelFormat format, int width, int height) {
    auto image = Image::Zeroed(format, width, height);
    if (!image) ReportFailure(fmt::format("image size {}x{} is out of range", width, height));
    return image;
}

// Copies tightly packed rows, top row first, into the image's bottom-first padded rows.
void CopyFlipped(const std::uint8_t* topFirst, std::size_t packedRow, Image& image) {
    for (int y = 0; y < image.Height(); ++y) {
        std::memcpy(image.Row(image.Height() - 1 - y), topFirst + static_cast<std::size_t>(y) * packedRow, packedRow);
    }
}

struct StbFree {
    void operator()(void* pixels) const { stbi_image_free(pixels); }
};

std::optional<Image> ImportWithStb(std::string_view data) {
    if (data.size() > static_cast<std::size_t>(INT_MAX)) {
        ReportFailure("the data is too large");
        return std::nullopt;
    }
    const auto* bytes = reinterpret_cast<const stbi_uc*>(data.data());
    const int length = static_cast<int>(data.size());
    int width = 0, height = 0, channels = 0;
    // The header first: it names the size before anything is allocated for the pixels.
    if (!stbi_info_from_memory(bytes, length, &width, &height, &channels)) {
        ReportFailure(fmt::format("unknown or damaged image header ({})", stbi_failure_reason()));
        return std::nullopt;
    }
    if (data.substr(0, kPngSignature.size()) == kPngSignature && !PngChunksFit(data)) {
        ReportFailure("a PNG chunk runs past the end of the data");
        return std::nullopt;
    }
    const bool wide = stbi_is_16_bit_from_memory(bytes, length) != 0;
    const auto format = PixelFormatOf(channels, wide ? 2 : 1);
    if (!format) {
        ReportFailure(fmt::format("{} channels are not supported", channels));
        return std::nullopt;
    }
    auto image = Canvas(*format, width, height);
    if (!image) return std::nullopt;

    int decodedWidth = 0, decodedHeight = 0, decodedChannels = 0;
    std::unique_ptr<void, StbFree> pixels(
        wide ? static_cast<void*>(
                   stbi_load_16_from_memory(bytes, length, &decodedWidth, &decodedHeight, &decodedChannels, 0))
             : static_cast<void*>(
                   stbi_load_from_memory(bytes, length, &decodedWidth, &decodedHeight, &decodedChannels, 0)));
    if (!pixels) {
        ReportFailure(stbi_failure_reason());
        return std::nullopt;
    }
    if (decodedWidth != width || decodedHeight != height || decodedChannels != channels) {
        ReportFailure("the decoded image differs from its header");
        return std::nullopt;
    }
    CopyFlipped(static_cast<const std::uint8_t*>(pixels.get()),
                static_cast<std::size_t>(width) * static_cast<std::size_t>(image->PixelSize()), *image);
    return image;
}

struct DemuxDelete {
    void operator()(WebPDemuxer* demux) const { WebPDemuxDelete(demux); }
};

struct WebPPixelsFree {
    void operator()(std::uint8_t* pixels) const { WebPFree(pixels); }
};

std::optional<Image> ImportWebP(std::string_view data) {
    const WebPData whole{reinterpret_cast<const std::uint8_t*>(data.data()), data.size()};
    std::unique_ptr<WebPDemuxer, DemuxDelete> demux(WebPDemux(&whole));
    if (!demux) {
        ReportFailure("damaged WebP header");
        return std::nullopt;
    }
    const int width = static_cast<int>(WebPDemuxGetI(demux.get(), WEBP_FF_CANVAS_WIDTH));
    const int height = static_cast<int>(WebPDemuxGetI(demux.get(), WEBP_FF_CANVAS_HEIGHT));
    WebPIterator frame{};
    if (!WebPDemuxGetFrame(demux.get(), 1, &frame)) {
        ReportFailure("the WebP file holds no frame");
        return std::nullopt;
    }
    const bool alpha = frame.has_alpha != 0;
    const int frameX = frame.x_offset, frameY = frame.y_offset;
    const int frameWidth = frame.width, frameHeight = frame.height;
    const WebPData fragment = frame.fragment;
    WebPDemuxReleaseIterator(&frame);

    auto image = Canvas(alpha ? PixelFormat::RGBA8 : PixelFormat::RGB8, width, height);
    if (!image) return std::nullopt;
    if (frameX < 0 || frameY < 0 || frameWidth <= 0 || frameHeight <= 0 || frameX + frameWidth > width ||
        frameY + frameHeight > height) {
        ReportFailure("the first WebP frame lies outside the canvas");
        return std::nullopt;
    }
    int decodedWidth = 0, decodedHeight = 0;
    std::unique_ptr<std::uint8_t, WebPPixelsFree> pixels(
        alpha ? WebPDecodeRGBA(fragment.bytes, fragment.size, &decodedWidth, &decodedHeight)
              : WebPDecodeRGB(fragment.bytes, fragment.size, &decodedWidth, &decodedHeight));
    if (!pixels || decodedWidth != frameWidth || decodedHeight != frameHeight) {
        ReportFailure("damaged WebP image data");
        return std::nullopt;
    }
    // The first frame of an animation may cover only part of the canvas; the rest stays clear.
    const std::size_t pixelSize = static_cast<std::size_t>(image->PixelSize());
    const std::size_t packedRow = static_cast<std::size_t>(frameWidth) * pixelSize;
    for (int y = 0; y < frameHeight; ++y) {
        std::memcpy(image->Row(height - 1 - (frameY + y)) + static_cast<std::size_t>(frameX) * pixelSize,
                    pixels.get() + static_cast<std::size_t>(y) * packedRow, packedRow);
    }
    return image;
}

}  // namespace

std::optional<Image> ImportImage(std::string_view data) {
    if (data.empty()) {
        ReportFailure("no data");
        return std::nullopt;
    }
    return IsWebP(data) ? ImportWebP(data) : ImportWithStb(data);
}

}  // namespace tdl::platform
