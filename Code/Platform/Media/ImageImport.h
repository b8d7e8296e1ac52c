#pragma once

#include <optional>
#include <string_view>

#include "Platform/Media/Image.h"
#include "Platform/Media/ImageLimits.h"

namespace tdl::platform {

// What an import within limits gives: the image, or nothing. `refused` holds the size a
// header claimed beyond the limits: then nothing was decoded, nothing was allocated for the
// pixels and nothing was reported, since the caller knows which file it was.
struct ImportedImage {
    std::optional<Image> image;
    std::optional<ImageSize> refused;
};

// How a picture stored as grey, or grey and alpha, arrives.
enum class GreyChannels {
    kept,      // as stored: one or two channels
    asColour,  // grey spread to red, green and blue: RGB, or RGBA with the picture's alpha
};

// Decodes a PNG, JPEG, BMP, GIF, TGA or WebP file held in memory, chosen by its content, not
// its name. Channels (but grey, as `grey` says) and 16-bit depth are kept as the file has
// them; an animated WebP gives its first frame. The decoders write straight into the image's
// one buffer: rows come bottom row first, packed (row alignment 1).
// Empty, truncated, unknown or oversized data gives nothing and one line on the error
// channel saying why.
ImportedImage ImportImageWithin(std::string_view data, const ImageLimits& limits,
                                GreyChannels grey = GreyChannels::kept);
// The same with no limits but the bound on an image's bytes.
std::optional<Image> ImportImage(std::string_view data);

}  // namespace tdl::platform
