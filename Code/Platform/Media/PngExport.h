#pragma once

#include <optional>
#include <string>

#include "Platform/Media/Image.h"

namespace tdl::platform {

// The PNG file of an 8-bit image (R8, RG8, RGB8 or RGBA8); nothing for a 16-bit image.
// Writes nothing on the error channel: the caller names its own failure.
std::optional<std::string> EncodePng(const Image& image);

// Encodes and writes the file atomically: true when the whole file is in place. On false
// nothing was written and one line on the error channel says why.
bool ExportPng(const Image& image, const std::string& path);

}  // namespace tdl::platform
