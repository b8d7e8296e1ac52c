/*
 * Holds one picture through its changing forms: a decoded image, an RGBA8 pixel cache and a GL
 * texture. A load stores the image in `_data`; getTextureToRender uploads it and then drops it,
 * and GetImageData decodes the stream again when pixels are wanted later. Single pixels are read
 * and written in `_pixels`, which the next render call turns back into an image if it was edited.
 * `_dirty`, `_pixels_changed` and an empty `_gl_texture` each force a rebuild. updateMemoryUsage
 * reports the bytes held to the engine's total.
 */
#include "88.Managers/ResourceMgrs/TextureMgr/Texture.h"

#include <algorithm>
#include <cstring>

#include "00.Core/CoreHelper.h"
#include "00.Core/CoreState.h"
#include "00.Core/EventFunction.h"
#include "00.Core/VNState/SysVars.h"
#include "88.Managers/ResourceMgrs/00/LoadedMemory.h"
#include "88.Managers/ResourceMgrs/00/NFilepath_format.h"
#include "88.Managers/ResourceMgrs/00/NStream.h"
#include "88.Managers/ResourceMgrs/00/StreamLoadMgr.h"
#include "88.Managers/ResourceMgrs/TextureMgr/PictureImport.h"
#include "89.Misc/HelperNumbers.h"
#include "90.Utility/Check/FailedCheck.h"
#include "90.Utility/Foundation/WideFormat.h"
#include "90.Utility/Log/Log.h"
#include "Platform/Gl/Texture2D.h"
#include "Platform/Media/PngExport.h"

namespace tdl {

namespace {

using platform::Image;
using platform::PixelFormat;

constexpr int kRgba8Bytes = 4;
constexpr std::uint8_t kAppendMode = 2;

// Changes of the loaded-bytes total go through the core's queue, in order, on the core
// thread; without a core there is nothing to order them against.
void QueueMemoryChange(std::function<void()> change) {
    // Without a core the change runs at once, on the calling thread.
    CoreState* core = CoreState::Current();
    if (!core) {
        change();
        return;
    }
    EventFunction event;
    // Memory changes run in the core's order and survive the clearing of the event queues.
    event.kind = EventKind::memory_accounting;
    event.body = std::move(change);
    core->PushEventFunction(event, kAppendMode);
}

// The least alpha of the image; see Texture::MinimumAlpha.
std::uint8_t LeastAlpha(const Image& image) {
    // Starting from 255 lets any lower alpha win. A format whose alpha is not examined gets 0, so
    // it is not mistaken for an opaque one.
    constexpr std::uint8_t kOpaque = 255;
    if (image.Format() == PixelFormat::RGB8 || image.Format() == PixelFormat::R8) return kOpaque;
    if (image.Format() != PixelFormat::RGBA8) return 0;
    std::uint8_t least = kOpaque;
    for (int y = 0; y < image.Height(); ++y) {
        const std::uint8_t* row = image.Row(y);
        for (int x = 0; x < image.Width(); ++x) least = std::min(least, row[x * kRgba8Bytes + 3]);
    }
    return least;
}

// Byte offset of a pixel in rows stored bottom first, from a position counted from the top. In a
// 4x3 image, (1, 0) lies in the last stored row: ((3 - 0 - 1) * 4 + 1) * 4 = 36. The caller checks
// the bounds first.
std::size_t PixelIndex(CoreMath::Vector2<int> size, CoreMath::Vector2<int> fromTopLeft) {
    return (static_cast<std::size_t>(size.y - fromTopLeft.y - 1) * static_cast<std::size_t>(size.x) +
            static_cast<std::size_t>(fromTopLeft.x)) *
           kRgba8Bytes;
}

}  // namespace

bool Texture::DefaultQualityIsSmooth() {
    // Textures made off the core thread do not look: their first draw sets their smoothing.
    if (!CoreHelper::IsCoreThread() || !CoreHelper::SysVars_Exists()) return true;
    return CoreHelper::SysVars().imageDefaultQuality.getCurVal(true) == ImageQuality::smooth;
}

Texture::Texture() : _smooth(DefaultQualityIsSmooth()) {}

// The lambda takes the number by value, because the queue may run it after this object is gone. A
// texture that counted nothing subtracts 0.
Texture::~Texture() {
    const std::uint64_t counted = getMemorySize();
    QueueMemoryChange([counted] { SubtractLoadedResourceBytes(counted); });
}

bool Texture::loadFromStream(const std::shared_ptr<NStream>& stream) {
    if (!stream) return false;
    auto imported = PictureImport::Import(*stream);
    // Set before the early return, so that the caller can ask for the reason after a failure. A
    // failed load otherwise leaves the image, stream and GL texture as they were.
    _refused_as_too_large = imported.refused.has_value();
    if (!imported.image) return false;
    _stream = stream;
    // An empty `_gl_texture` is enough to make getTextureToRender rebuild, even while `_dirty` is
    // false.
    _gl_texture.reset();
    setImageData(std::move(*imported.image));
    return true;
}

bool Texture::loadFromData(Image image) {
    _dirty = true;
    _pixels.reset();
    _gl_texture.reset();
    // The old file must not be decoded over the new content, so the stream goes too. Once this
    // content is drawn and its image released, it cannot be read back.
    _stream.reset();
    setImageData(std::move(image));
    return true;
}

bool Texture::loadFromData(PixelFormat format, CoreMath::Vector2<int> size, std::vector<std::uint8_t> bytes,
                           int rowAlignment) {
    auto image = Image::FromBytes(format, size.x, size.y, std::move(bytes), rowAlignment);
    return image && loadFromData(std::move(*image));
}

// Takes the size, format and least alpha from the image before it is moved away; they stay valid
// after the image is released. The image's byte count also serves as the figure for the GL copy,
// from the load onward.
void Texture::setImageData(Image image) {
    const std::uint64_t bytes = image.Bytes().size();
    _texture_size = {image.Width(), image.Height()};
    _format = image.Format();
    _minimum_alpha = LeastAlpha(image);
    _data = std::move(image);
    updateMemoryUsage(bytes);
}

// Only the CPU share falls, since no new GPU figure is passed. An image of 40,000 bytes counts
// 80,000 after loading and 40,000 once released.
void Texture::releaseImageData() {
    _data.reset();
    updateMemoryUsage();
}

void Texture::updateMemoryUsage(std::optional<std::uint64_t> gpuBytes) {
    if (_memory_counted) {
        // The old sum must be read before the fields below change, or the total would lose a
        // different amount than it gained. The first call has nothing to take back.
        const std::uint64_t previous = getMemorySize();
        QueueMemoryChange([previous] { SubtractLoadedResourceBytes(previous); });
    }
    if (gpuBytes) _memory_gpu_bytes = *gpuBytes;
    _memory_cpu_bytes = (_data ? _data->Bytes().size() : 0) + (_pixels ? _pixels->size() : 0);
    const std::uint64_t current = getMemorySize();
    QueueMemoryChange([current] { AddLoadedResourceBytes(current); });
    _memory_counted = true;
}

NFilepath Texture::getFilepath() const { return _stream ? _stream->getFilepath() : NFilepath(); }

// The pointer leads into `_data` and ends with the next load or release. Decoding again goes
// through loadFromStream, which drops the GL texture, so reading back a drawn picture costs a new
// upload at the next draw.
const Image* Texture::GetImageData() {
    if (_data) return &*_data;
    // A texture filled from data and drawn since has nothing to decode again: the callers
    // fail as for a decode failure.
    if (!_stream) return nullptr;
    const bool decoded = loadFromStream(_stream);
    TDL_CHECK(decoded);
    return _data ? &*_data : nullptr;
}

void Texture::ApplyFilters() {
    _gl_texture->SetFilters(platform::gl::MagnificationFor(_smooth), platform::gl::MinificationFor(_smooth));
}

platform::gl::Texture2D* Texture::getTextureToRender() {
    if (_follow_default_quality) {
        const bool smooth = DefaultQualityIsSmooth();
        if (smooth != _smooth) {
            _smooth = smooth;
            // Filters can change on the existing GL texture without another upload. With edited
            // pixels pending, or no texture yet, the rebuild below applies them instead.
            if (!_pixels_changed && _gl_texture) {
                ApplyFilters();
                return _gl_texture.get();
            }
            _dirty = true;
        }
    }
    if (!_dirty && _gl_texture && !_pixels_changed) return _gl_texture.get();

    // Edited pixels become the texture's content through loadFromData, which also forgets the
    // stream. Without this step GetImageData would supply the unedited picture.
    if (_pixels && _pixels_changed) {
        std::vector<std::uint8_t> pixels = std::move(*_pixels);
        if (!loadFromData(PixelFormat::RGBA8, _texture_size, std::move(pixels))) return nullptr;
    }
    const Image* image = GetImageData();
    if (!image) return nullptr;
    std::string error;
    auto texture = platform::gl::Texture2D::FromImage(*image, error);
    // The image and the flags stay as they are on failure, so the next call tries again.
    if (!texture) {
        LogOrPrint(fmt::format("cannot build the texture of '{}': {}", getFilepath(), error), LOG_ERROR);
        return nullptr;
    }
    _gl_texture = std::make_shared<platform::gl::Texture2D>(std::move(*texture));
    ApplyFilters();
    // Only now may the image go: the upload above read it through a pointer into `_data`.
    releaseImageData();
    _dirty = false;
    _pixels_changed = false;
    return _gl_texture.get();
}

void Texture::setSmooth(bool smooth) {
    // Cleared before the comparison, so that asking for the present value still pins it against
    // later changes of the default.
    _follow_default_quality = false;
    if (smooth == _smooth) return;
    _smooth = smooth;
    if (_pixels_changed || !_gl_texture) {
        _dirty = true;
    } else {
        ApplyFilters();
    }
}

std::optional<std::vector<std::uint8_t>> Texture::ConvertToRgba8Pixels() {
    const Image* image = GetImageData();
    if (!image) return std::nullopt;
    const int width = image->Width();
    const int pixelSize = image->PixelSize();
    const PixelFormat format = image->Format();
    if (format != PixelFormat::RGBA8 && format != PixelFormat::RGB8 && format != PixelFormat::R8) {
        LogOrPrint(fmt::format("cannot convert format: {}", static_cast<int>(format)), LOG_ERROR);
        return std::nullopt;
    }
    // Widening each factor first keeps the product out of int arithmetic, where a large picture
    // could overflow.
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(image->Height()) *
                                     kRgba8Bytes);
    std::uint8_t* out = pixels.data();
    for (int y = 0; y < image->Height(); ++y) {
        const std::uint8_t* in = image->Row(y);
        for (int x = 0; x < width; ++x, in += pixelSize, out += kRgba8Bytes) {
            // Grey has one byte per pixel, so in[1] and in[2] would belong to other pixels. A grey
            // 90 becomes 90, 90, 90, 255, and an RGB 10, 20, 30 gains alpha 255. Rows keep their
            // stored order, which PixelIndex relies on.
            const bool grey = format == PixelFormat::R8;
            out[0] = in[0];
            out[1] = grey ? in[0] : in[1];
            out[2] = grey ? in[0] : in[2];
            out[3] = format == PixelFormat::RGBA8 ? in[3] : 255;
        }
    }
    return pixels;
}

std::vector<std::uint8_t>* Texture::PixelCache() {
    if (_pixels) return &*_pixels;
    auto pixels = ConvertToRgba8Pixels();
    if (!pixels) return nullptr;
    _pixels = std::move(*pixels);
    // Without a stream the image could not be decoded again, and an undrawn texture would
    // then have nothing to draw: it keeps its image.
    if (_stream) {
        // The cache replaces the image instead of doubling the memory; the stream can supply the
        // image again.
        releaseImageData();
    } else {
        updateMemoryUsage();
    }
    return &*_pixels;
}

std::optional<CoreMath::Colour> Texture::GetPixelColour(CoreMath::Vector2<int> position) {
    const auto size = getTextureSize();
    // Checked before the cache is asked for, so a position outside the picture causes no decoding.
    if (position.x < 0 || position.x >= size.x || position.y < 0 || position.y >= size.y) return std::nullopt;
    const auto* pixels = PixelCache();
    if (!pixels) return std::nullopt;
    const std::uint8_t* pixel = pixels->data() + PixelIndex(size, position);
    return CoreMath::Colour(pixel[0], pixel[1], pixel[2], pixel[3]);
}

bool Texture::SetPixelColour(CoreMath::Vector2<int> position, const CoreMath::Colour& colour) {
    const auto size = getTextureSize();
    if (position.x < 0 || position.x >= size.x || position.y < 0 || position.y >= size.y) return false;
    auto* pixels = PixelCache();
    if (!pixels) return false;
    std::uint8_t* pixel = pixels->data() + PixelIndex(size, position);
    // The cast to a byte keeps the low eight bits, so channels must already lie in 0..255: 300
    // would be stored as 44.
    for (const float channel : {colour.r, colour.g, colour.b, colour.a}) {
        *pixel++ = static_cast<std::uint8_t>(NHelper::floatToInt32(channel));
    }
    // Nothing is uploaded here. Any number of edits between two draws costs a single rebuild.
    _dirty = true;
    _pixels_changed = true;
    return true;
}

bool Texture::resize(CoreMath::Vector2<int> size) {
    if (size == _texture_size) return true;
    // Refused sizes are found before the image is decoded or the new one allocated.
    if (const std::string problem = platform::gl::TextureSizeProblem(size.x, size.y); !problem.empty()) {
        LogOrPrint(fmt::format("Texture::resize refused: {}", problem), LOG_ERROR);
        return false;
    }
    const Image* image = GetImageData();
    if (!image) return false;
    auto resized = Image::Zeroed(image->Format(), size.x, size.y, 1);
    if (!resized) {
        LogOrPrint(fmt::format("Texture::resize refused: {}x{} is too large an image", size.x, size.y), LOG_ERROR);
        return false;
    }
    const std::size_t pixelSize = static_cast<std::size_t>(image->PixelSize());
    // Each target pixel copies the source pixel at the same fraction of the side, rounded down.
    // From 4 columns to 6, the targets 0 to 5 read columns 0, 0, 1, 2, 2, 3. Both images use the
    // same row order, so no flip is needed, and copying whole pixels works whatever the format.
    for (int r = 0; r < size.y; ++r) {
        const int row =
            static_cast<int>(static_cast<float>(r) / static_cast<float>(size.y) * static_cast<float>(image->Height()));
        for (int c = 0; c < size.x; ++c) {
            const int column = static_cast<int>(static_cast<float>(c) / static_cast<float>(size.x) *
                                                static_cast<float>(image->Width()));
            std::memcpy(resized->Row(r) + static_cast<std::size_t>(c) * pixelSize,
                        image->Row(row) + static_cast<std::size_t>(column) * pixelSize, pixelSize);
        }
    }
    // The resized picture counts as data, so the texture no longer has the file to decode from.
    return loadFromData(std::move(*resized));
}

bool Texture::saveAsPng(const tstring& path) {
    const auto fail = [&path] {
        LogOrPrint(fmt::format(L"Texture::saveAsPng failed. filepath: '{}'", path), LOG_ERROR);
        return false;
    };
    const Image* image = GetImageData();
    if (!image) return fail();
    // The PNG is completed in memory first, so nothing is written when encoding fails.
    const auto png = platform::EncodePng(*image);
    if (!png) return fail();
    if (!CStreamLoadMgr::Exists() ||
        !CStreamLoadMgr::GetInstance().WriteFile(NFilepath(path), StreamDirectory::write, *png)) {
        return fail();
    }
    return true;
}

}  // namespace tdl
