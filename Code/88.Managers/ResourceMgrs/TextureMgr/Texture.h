#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "88.Managers/ResourceMgrs/00/NFilepath.h"
#include "90.Utility/Math/ColourRGBA.h"
#include "90.Utility/Math/Vector2.h"
#include "90.Utility/tstring.h"
#include "Platform/Media/Image.h"

namespace tdl {

namespace platform::gl {
class Texture2D;
}
class NStream;

// One 2D picture that objects draw with. It keeps its decoded image only until the GL
// texture is built (lazily, on the core thread, at the first draw) and decodes again from
// the file it came from when pixels are needed once more. Its size in memory is kept in the
// engine's loaded-bytes total, through the core's event queue, so a texture may be built
// and decoded on the stream loader's worker.
class Texture {
public:
    // An image placed on the canvas of overlayTexture: a script path under "Images/" and
    // the pixel position of its top-left corner (y downward).
    struct OverlayEntry {
        tstring name;
        CoreMath::Vector2<int> position;
    };

    Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;
    ~Texture();

    // True when the stream decoded; the texture then keeps the stream to decode again later.
    // A picture beyond the engine's limits (PictureImport) fails, and the texture says so.
    bool loadFromStream(const std::shared_ptr<NStream>& stream);
    // Whether the last load from a stream refused its picture as beyond the engine's limits.
    bool WasRefusedAsTooLarge() const { return _refused_as_too_large; }
    // Replaces the whole content by the image; the texture has no stream afterwards.
    bool loadFromData(platform::Image image);
    // The same from raw bytes, rows bottom first; false (and nothing changed) for a size
    // that is not positive or bytes that do not match size, format and alignment.
    bool loadFromData(platform::PixelFormat format, CoreMath::Vector2<int> size, std::vector<std::uint8_t> bytes,
                      int rowAlignment = platform::Image::kDefaultRowAlignment);

    // The decoded image, decoded again from the stream when it was released; null when
    // there is neither image nor stream.
    const platform::Image* GetImageData();
    // Core thread: the GL texture, built or updated first when needed; null when it cannot be.
    platform::gl::Texture2D* getTextureToRender();

    CoreMath::Vector2<int> getTextureSize() const { return _texture_size; }
    // The least alpha (0 to 255) of the content as last loaded: 255 for a picture without an
    // alpha channel (8-bit grey or RGB), 0 where it is not known (the other formats but 8-bit
    // RGBA). Pixels set since count once the GL texture is rebuilt from them.
    std::uint8_t MinimumAlpha() const { return _minimum_alpha; }
    NFilepath getFilepath() const;

    // Position from the top-left; channels 0..255. Empty outside the image or when the
    // image cannot be read back.
    std::optional<CoreMath::Colour> GetPixelColour(CoreMath::Vector2<int> position);
    bool SetPixelColour(CoreMath::Vector2<int> position, const CoreMath::Colour& colour);

    // Whether "imageDefaultQuality" asks for smooth textures, as the core thread reads it;
    // elsewhere true.
    static bool DefaultQualityIsSmooth();
    // The texture stops following "imageDefaultQuality".
    void setSmooth(bool smooth);
    bool IsSmooth() const { return _smooth; }

    // Nearest-neighbour resize; false with an error for a size that is not positive or
    // beyond the GL limit, or when there is no image to resize.
    bool resize(CoreMath::Vector2<int> size);
    // Draws the images, in order, into one picture of this texture's size (of the first
    // image's size while the texture is empty) and takes it as content: the first replaces
    // the canvas, the others blend over it, each at its position. False, with the content
    // unchanged, when an image cannot be fetched. GL thread.
    bool overlayTexture(const std::vector<OverlayEntry>& entries);
    // Writes the image as PNG under the write directory.
    bool saveAsPng(const tstring& path);

    std::uint64_t getMemorySize() const { return _memory_cpu_bytes + _memory_gpu_bytes; }

private:
    void setImageData(platform::Image image);
    void releaseImageData();
    void updateMemoryUsage(std::optional<std::uint64_t> gpuBytes = std::nullopt);
    std::optional<std::vector<std::uint8_t>> ConvertToRgba8Pixels();
    // The cache of RGBA8 pixels, built on first use; null when the image cannot be read back.
    std::vector<std::uint8_t>* PixelCache();
    void ApplyFilters();

    bool _smooth;
    bool _follow_default_quality = true;
    bool _refused_as_too_large = false;
    std::optional<platform::Image> _data;
    std::optional<std::vector<std::uint8_t>> _pixels;
    CoreMath::Vector2<int> _texture_size;
    platform::PixelFormat _format = platform::PixelFormat::RGBA8;
    std::shared_ptr<platform::gl::Texture2D> _gl_texture;
    std::shared_ptr<NStream> _stream;
    bool _dirty = true;
    bool _pixels_changed = false;
    bool _memory_counted = false;
    std::uint64_t _memory_cpu_bytes = 0;
    std::uint64_t _memory_gpu_bytes = 0;
    std::uint8_t _minimum_alpha = 0;
};

}  // namespace tdl
