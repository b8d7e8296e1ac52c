// libFuzzer target for the picture import (PNG, JPEG, BMP, GIF, TGA and WebP, told apart by
// their content) within the bounds the engine applies to a game that names none (its pixel
// budget, and the side of a common GL's largest texture, as no GL runs here): any
// bytes are refused or decoded into an image of exactly the bytes its size asks for, without
// a crash, a leak, undefined behaviour or a read outside them. (A header beyond the budget is
// refused by the engine before decoding; without the bounds, every forged size is a slow input.)
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string_view>

#include "88.Managers/ResourceMgrs/TextureMgr/PictureImport.h"
#include "Platform/Debug/OutputChannel.h"
#include "Platform/Media/ImageImport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static std::ostringstream discard;
    static tdl::platform::OutputRedirect errors(tdl::platform::OutputChannel::Error, discard);
    discard.str({});
    constexpr int kCommonMaxTextureSide = 16384;
    const tdl::platform::ImageLimits limits{kCommonMaxTextureSide, tdl::PictureImport::kDefaultMaxPixels};
    const auto image =
        tdl::platform::ImportImageWithin(std::string_view(reinterpret_cast<const char*>(data), size), limits).image;
    if (image && image->Bytes().size() != image->RowStride() * static_cast<std::size_t>(image->Height())) {
        std::abort();
    }
    return 0;
}
