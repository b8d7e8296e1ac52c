#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "Platform/Media/VideoDecoder.h"

namespace tdl::platform {

// Opens an MPEG-1 program stream (MPEG-1 video, MPEG-1 layer II audio) held in memory. The
// bytes are read in place: they must outlive the decoder. Nothing, with the cause on the
// error channel, for data that is no such stream or holds none of those streams.
std::unique_ptr<VideoDecoder> OpenMpeg1Decoder(std::span<const std::uint8_t> bytes);

}  // namespace tdl::platform
