#pragma once

#include <cstdint>

#include "Platform/Gl/GlName.h"
#include "Platform/Gl/TextureParameters.h"
#include "Platform/Media/Image.h"

namespace tdl::platform::gl {

// What 2D textures and cube maps share: one level of immutable storage in a fixed pixel
// format, clamped to its edges, with filters that may change.
class GlTexture {
public:
    void SetFilters(TextureFilter magnification, TextureFilter minification);
    TextureFilter Magnification() const;
    TextureFilter Minification() const;
    void Bind(unsigned unit) const;

    unsigned Id() const { return _name.Id(); }
    // The format the texture stores; images of another format are converted to it.
    PixelFormat StorageFormat() const { return _storage; }

protected:
    // Makes the name and its storage; the size has been checked.
    GlTexture(unsigned target, PixelFormat format, int width, int height);
    // Uploads level 0 of `imageTarget` (the 2D target or one cube face).
    void UploadLevel0(unsigned imageTarget, const Image& image) { UploadLevel0At(imageTarget, 0, 0, image); }
    // The same into the part of level 0 whose top-left texel is (x, y).
    void UploadLevel0At(unsigned imageTarget, int x, int y, const Image& image);
    // Uploads level 0 of `imageTarget` from pixels in the storage format, read in place:
    // `height` rows of `width` pixels, each row `rowPixels` pixels after the one before.
    void UploadLevel0Rows(unsigned imageTarget, int width, int height, const std::uint8_t* pixels, int rowPixels);

private:
    TextureFilter ReadFilter(unsigned parameter) const;
    // Binds the texture on the unit kept for changing textures, never one a draw samples.
    void BindForEdit() const;

    GlName<GlNameKind::texture> _name;
    unsigned _target;
    PixelFormat _storage;
};

}  // namespace tdl::platform::gl
