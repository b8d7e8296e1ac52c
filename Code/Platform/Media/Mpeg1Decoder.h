#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "Platform/Media/VideoDecoder.h"

namespace tdl::platform {

class FfmpegLibrary;

// Opens an MPEG-1 program stream (MPEG-1 video, MPEG-1 layer II audio) held in memory. The
// bytes are read in place: they must outlive the decoder. Nothing, with the cause on the
// error channel, for data that is no such stream or holds none of those streams.
std::unique_ptr<VideoDecoder> OpenMpeg1Decoder(std::span<const std::uint8_t> bytes);
// The same through the given libraries: nothing when they are not loaded. The decoder must
// die before them.
std::unique_ptr<VideoDecoder> OpenMpeg1Decoder(std::span<const std::uint8_t> bytes, const FfmpegLibrary& ffmpeg);

}  // namespace tdl::platform
