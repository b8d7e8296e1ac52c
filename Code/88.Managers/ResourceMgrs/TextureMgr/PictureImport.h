#pragma once

#include <cstdint>
#include <optional>

#include "Platform/Media/Image.h"
#include "Platform/Media/ImageImport.h"

namespace tdl {

class NStream;

// Decodes the pictures of textures and cube textures within the engine's limits: no side
// longer than the GL context takes, no more pixels than the budget the settings give
// ("sysMaxImagePixels"). A file beyond them is refused from its header, before anything is
// decoded, so that a few forged bytes cannot take the memory. Grey pictures arrive as
// colour (RGB, or RGBA with their alpha), as every user of a picture reads it.
class PictureImport {
public:
    // 8192 × 8192, 256 MiB as RGBA8: the budget of a game whose settings name none.
    static constexpr std::uint64_t kDefaultMaxPixels = std::uint64_t{8192} * 8192;

    // The settings' budget; any thread reads it (the stream loader's worker decodes too).
    static void SetMaxPixels(std::uint64_t pixels);
    static std::uint64_t MaxPixels();

    // The stream's picture; nothing when it cannot be decoded (the importer says why) or
    // when it is too large: then `refused` holds the size, which the trace "image too large:
    // {path} ({w}x{h})" gives under the caller's error.
    static platform::ImportedImage Import(const NStream& stream);
};

}  // namespace tdl
