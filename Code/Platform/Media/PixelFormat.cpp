/*
 * Answers questions about pixel formats from one table: a format's number less one is its row, and
 * the reverse lookup walks the same rows. A value outside the enum gives 0 channels and 0 bytes,
 * and its name is its number.
 */
#include "Platform/Media/PixelFormat.h"

namespace tdl::platform {

namespace {

// ORDER PixelFormat: entry i describes the value i + 1.
struct FormatInfo {
    const char* name;
    int channels;
    int channelBytes;
};
constexpr FormatInfo kFormats[] = {
    {"R8", 1, 1},  {"RG8", 2, 1},  {"RGB8", 3, 1},  {"RGBA8", 4, 1},
    {"R16", 1, 2}, {"RG16", 2, 2}, {"RGB16", 3, 2}, {"RGBA16", 4, 2},
};
// Ties the row count to the last format's number, 8. The order of the rows is not checked.
static_assert(std::size(kFormats) == static_cast<std::size_t>(PixelFormat::RGBA16));

const FormatInfo* Find(PixelFormat format) {
    // R8 (1) gives index 0 and RGBA16 (8) gives 7; 0 gives -1, which the range check answers with
    // null.
    const int index = static_cast<int>(format) - 1;
    if (index < 0 || index >= static_cast<int>(std::size(kFormats))) return nullptr;
    return &kFormats[index];
}

}  // namespace

int ChannelCount(PixelFormat format) {
    const FormatInfo* info = Find(format);
    return info ? info->channels : 0;
}

int ChannelBytes(PixelFormat format) {
    const FormatInfo* info = Find(format);
    return info ? info->channelBytes : 0;
}

// RGB16 takes 3 * 2 = 6 bytes.
int PixelBytes(PixelFormat format) { return ChannelCount(format) * ChannelBytes(format); }

std::optional<PixelFormat> PixelFormatOf(int channels, int channelBytes) {
    for (std::size_t i = 0; i < std::size(kFormats); ++i) {
        if (kFormats[i].channels == channels && kFormats[i].channelBytes == channelBytes) {
            return static_cast<PixelFormat>(i + 1);
        }
    }
    return std::nullopt;
}

std::string PixelFormatName(PixelFormat format) {
    const FormatInfo* info = Find(format);
    return info ? info->name : std::to_string(static_cast<int>(format));
}

}  // namespace tdl::platform
