#pragma once

#include <optional>
#include <string>

namespace tdl::platform {

// The pixel formats an image can hold. The numbers are fixed: logs and error messages
// print them, so they never change meaning.
enum class PixelFormat : int {
    R8 = 1,
    RG8 = 2,
    RGB8 = 3,
    RGBA8 = 4,
    R16 = 5,
    RG16 = 6,
    RGB16 = 7,
    RGBA16 = 8,
};

int ChannelCount(PixelFormat format);
// Bytes one channel takes: 1 or 2.
int ChannelBytes(PixelFormat format);
int PixelBytes(PixelFormat format);

// The format with `channels` channels (1..4) of `channelBytes` bytes (1 or 2); nothing otherwise.
std::optional<PixelFormat> PixelFormatOf(int channels, int channelBytes);

// "RGBA8", or the number for a value outside the enum.
std::string PixelFormatName(PixelFormat format);

}  // namespace tdl::platform
