#include "88.Managers/ResourceMgrs/TextureMgr/PictureImport.h"

#include <atomic>

#include "88.Managers/ResourceMgrs/00/NStream.h"
#include "90.Utility/Foundation/WideFormat.h"
#include "90.Utility/Log/Log.h"
#include "Platform/Gl/TextureParameters.h"
#include "Platform/Media/ImageImport.h"
#include "Platform/Memory/ProcessState.h"

namespace tdl {

namespace {

// The answer the settings gave.
struct PixelBudget {
    std::atomic<std::uint64_t> maxPixels{PictureImport::kDefaultMaxPixels};
};

std::atomic<std::uint64_t>& Budget() { return platform::ProcessState::Get<PixelBudget>().maxPixels; }

}  // namespace

void PictureImport::SetMaxPixels(std::uint64_t pixels) { Budget() = pixels; }

std::uint64_t PictureImport::MaxPixels() { return Budget().load(); }

platform::ImportedImage PictureImport::Import(const NStream& stream) {
    // Without a context yet the side is not bounded here; the upload refuses what GL cannot hold.
    const platform::ImageLimits limits{platform::gl::AdoptedMaxTextureSize(), MaxPixels()};
    // Pictures are drawn by their red, green, blue and alpha: a grey one kept as one channel
    // would show in red, and its alpha in green.
    auto imported = platform::ImportImageWithin(stream.content(), limits, platform::GreyChannels::asColour);
    if (imported.refused) {
        LogOrPrint(fmt::format(L"image too large: {} ({}x{})", stream.getFilepath().GetText(), imported.refused->width,
                               imported.refused->height),
                   LOG_INFO);
    }
    return imported;
}

}  // namespace tdl
