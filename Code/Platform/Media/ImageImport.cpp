#include "Platform/Media/ImageImport.h"

#include <fmt/format.h>
#include <stb_image.h>
#include <webp/decode.h>
#include <webp/demux.h>

#include <algorithm>
#include <climits>
#include <memory>

#include "Platform/Debug/OutputChannel.h"

namespace tdl::platform {

namespace {

// The decoders' rows are as long as their pixels.
constexpr int kPackedRows = 1;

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

// Why a picture of the size and format its header claims is not decoded, decided before
// anything is allocated for it; nothing when it may be decoded.
std::optional<ImportedImage> Refusal(ImageSize size, PixelFormat format, const ImageLimits& limits) {
    const bool positive = size.width > 0 && size.height > 0;
    if (positive && !limits.Allow(size)) return ImportedImage{std::nullopt, size};
    if (!positive || !Image::StrideFor(format, size.width, size.height, kPackedRows)) {
        ReportFailure(fmt::format("image size {}x{} is out of range", size.width, size.height));
        return ImportedImage{};
    }
    return std::nullopt;
}

// Turns rows written top row first into the image's bottom-first order, in place.
void FlipRows(Image& image) {
    const std::size_t stride = image.RowStride();
    for (int top = 0, bottom = image.Height() - 1; top < bottom; ++top, --bottom) {
        std::swap_ranges(image.Row(top), image.Row(top) + stride, image.Row(bottom));
    }
}

ImportedImage ImportWithStb(std::string_view data, const ImageLimits& limits, GreyChannels grey) {
    if (data.size() > static_cast<std::size_t>(INT_MAX)) {
        ReportFailure("the data is too large");
        return {};
    }
    const auto* bytes = reinterpret_cast<const stbi_uc*>(data.data());
    const int length = static_cast<int>(data.size());
    int width = 0, height = 0, channels = 0;
    // The header first: it names the size before anything is allocated for the pixels.
    if (!stbi_info_from_memory(bytes, length, &width, &height, &channels)) {
        ReportFailure(fmt::format("unknown or damaged image header ({})", stbi_failure_reason()));
        return {};
    }
    if (data.substr(0, kPngSignature.size()) == kPngSignature && !PngChunksFit(data)) {
        ReportFailure("a PNG chunk runs past the end of the data");
        return {};
    }
    const bool wide = stbi_is_16_bit_from_memory(bytes, length) != 0;
    // The decoder spreads grey itself, into the one buffer: no second copy of the pixels.
    const bool spread = grey == GreyChannels::asColour && channels <= 2;
    const int wanted = spread ? channels + 2 : channels;
    const auto format = PixelFormatOf(wanted, wide ? 2 : 1);
    if (!format) {
        ReportFailure(fmt::format("{} channels are not supported", channels));
        return {};
    }
    if (auto refusal = Refusal({width, height}, *format, limits)) return std::move(*refusal);

    int decodedWidth = 0, decodedHeight = 0, decodedChannels = 0;
    // The decoder's own buffer becomes the image's: the pixels are never copied.
    Image::ForeignBytes pixels(
        wide ? reinterpret_cast<std::uint8_t*>(
                   stbi_load_16_from_memory(bytes, length, &decodedWidth, &decodedHeight, &decodedChannels, wanted))
             : stbi_load_from_memory(bytes, length, &decodedWidth, &decodedHeight, &decodedChannels, wanted),
        stbi_image_free);
    if (!pixels) {
        ReportFailure(stbi_failure_reason());
        return {};
    }
    if (decodedWidth != width || decodedHeight != height || decodedChannels != channels) {
        ReportFailure("the decoded image differs from its header");
        return {};
    }
    const std::size_t size = static_cast<std::size_t>(width) * static_cast<std::size_t>(PixelBytes(*format)) *
                             static_cast<std::size_t>(height);
    auto image = Image::FromForeignBytes(*format, width, height, std::move(pixels), size, kPackedRows);
    if (!image) {
        ReportFailure(fmt::format("image size {}x{} is out of range", width, height));
        return {};
    }
    FlipRows(*image);
    return {std::move(image), std::nullopt};
}

struct DemuxDelete {
    void operator()(WebPDemuxer* demux) const { WebPDemuxDelete(demux); }
};

// Decodes a WebP frame into its rectangle of the canvas, whose top-left corner is (x, y)
// from the canvas's top-left; false when the frame's data is damaged or of another size.
bool DecodeFrameInto(const WebPData& fragment, bool alpha, int x, int y, int width, int height, Image& canvas) {
    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config)) return false;
    const std::size_t pixelSize = static_cast<std::size_t>(canvas.PixelSize());
    // The decoder writes into the canvas itself; flipped, its top row lands on the rectangle's
    // highest row in memory, since the canvas keeps its bottom row first.
    config.options.flip = 1;
    config.output.colorspace = alpha ? MODE_RGBA : MODE_RGB;
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = canvas.Row(canvas.Height() - y - height) + static_cast<std::size_t>(x) * pixelSize;
    config.output.u.RGBA.stride = static_cast<int>(canvas.RowStride());
    config.output.u.RGBA.size =
        canvas.RowStride() * static_cast<std::size_t>(height - 1) + static_cast<std::size_t>(width) * pixelSize;
    const VP8StatusCode status = WebPDecode(fragment.bytes, fragment.size, &config);
    WebPFreeDecBuffer(&config.output);
    return status == VP8_STATUS_OK && config.output.width == width && config.output.height == height;
}

ImportedImage ImportWebP(std::string_view data, const ImageLimits& limits) {
    const WebPData whole{reinterpret_cast<const std::uint8_t*>(data.data()), data.size()};
    std::unique_ptr<WebPDemuxer, DemuxDelete> demux(WebPDemux(&whole));
    if (!demux) {
        ReportFailure("damaged WebP header");
        return {};
    }
    const int width = static_cast<int>(WebPDemuxGetI(demux.get(), WEBP_FF_CANVAS_WIDTH));
    const int height = static_cast<int>(WebPDemuxGetI(demux.get(), WEBP_FF_CANVAS_HEIGHT));
    WebPIterator frame{};
    if (!WebPDemuxGetFrame(demux.get(), 1, &frame)) {
        ReportFailure("the WebP file holds no frame");
        return {};
    }
    const bool alpha = frame.has_alpha != 0;
    const int frameX = frame.x_offset, frameY = frame.y_offset;
    const int frameWidth = frame.width, frameHeight = frame.height;
    const WebPData fragment = frame.fragment;
    WebPDemuxReleaseIterator(&frame);

    const PixelFormat format = alpha ? PixelFormat::RGBA8 : PixelFormat::RGB8;
    if (auto refusal = Refusal({width, height}, format, limits)) return std::move(*refusal);
    if (frameX < 0 || frameY < 0 || frameWidth <= 0 || frameHeight <= 0 || frameX + frameWidth > width ||
        frameY + frameHeight > height) {
        ReportFailure("the first WebP frame lies outside the canvas");
        return {};
    }
    // The first frame of an animation may cover only part of the canvas; the rest stays clear.
    auto image = Image::Zeroed(format, width, height, kPackedRows);
    if (!image || !DecodeFrameInto(fragment, alpha, frameX, frameY, frameWidth, frameHeight, *image)) {
        ReportFailure("damaged WebP image data");
        return {};
    }
    return {std::move(image), std::nullopt};
}

}  // namespace

ImportedImage ImportImageWithin(std::string_view data, const ImageLimits& limits, GreyChannels grey) {
    if (data.empty()) {
        ReportFailure("no data");
        return {};
    }
    // A WebP picture always decodes to colour.
    return IsWebP(data) ? ImportWebP(data, limits) : ImportWithStb(data, limits, grey);
}

std::optional<Image> ImportImage(std::string_view data) { return ImportImageWithin(data, {}).image; }

}  // namespace tdl::platform
