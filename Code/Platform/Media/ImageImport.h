#pragma once

#include <optional>
#include <string_view>

#include "Platform/Media/Image.h"

namespace tdl::platform {

// Decodes a PNG, JPEG, BMP, GIF, TGA or WebP file held in memory, chosen by its content, not
// its name. Channels and 16-bit depth are kept as the file has them; an animated WebP gives
// its first frame. Rows come bottom row first with the default row alignment.
// Empty, truncated, unknown or oversized data gives nothing and one line on the error
// channel saying why.
std::optional<Image> ImportImage(std::string_view data);

}  // namespace tdl::platform
