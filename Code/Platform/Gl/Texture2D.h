#pragma once

#include <optional>
#include <string>

#include "Platform/Gl/GlTexture.h"

namespace tdl::platform::gl {

// A GL 2D texture of one level.
class Texture2D : public GlTexture {
public:
    // Needs a current context; nothing with the reason in `error` for a size that is not
    // positive or beyond the context's limit.
    static std::optional<Texture2D> Allocate(PixelFormat format, int width, int height, std::string& error);
    // Allocated at the image's size and filled with it.
    static std::optional<Texture2D> FromImage(const Image& image, std::string& error);

    // Replaces level 0 with an image of the texture's size.
    void Upload(const Image& image);
    // Replaces the part of level 0 the image covers when its first row starts at (x, y).
    void UploadAt(int x, int y, const Image& image);
    // Replaces level 0 with pixels of the texture's size in its storage format, read in
    // place: each row `rowPixels` pixels after the one before, top row first as in an image.
    void UploadRows(const std::uint8_t* pixels, int rowPixels);

    int Width() const { return _width; }
    int Height() const { return _height; }

private:
    Texture2D(PixelFormat format, int width, int height);

    int _width;
    int _height;
};

}  // namespace tdl::platform::gl
