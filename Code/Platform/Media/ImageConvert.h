#pragma once

#include <optional>

#include "Platform/Media/Image.h"

namespace tdl::platform {

// The image in another pixel format, same size and row alignment. One- and two-channel
// formats are grey (and alpha): grey spreads to red, green and blue, and a colour image
// turned grey keeps its red. A missing alpha reads as opaque. Depths convert with rounding.
// Nothing when the converted image would be larger than an image may be.
std::optional<Image> ConvertImage(const Image& image, PixelFormat target);

}  // namespace tdl::platform
