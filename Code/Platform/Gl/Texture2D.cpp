/*
 * Gives GL_TEXTURE_2D its own allocation and upload calls over the GlTexture base, which does the
 * GL work. Allocate checks the size before constructing, and FromImage adds an upload to that.
 */
#include "Platform/Gl/Texture2D.h"

#include <GLES3/gl3.h>

namespace tdl::platform::gl {

Texture2D::Texture2D(PixelFormat format, int width, int height)
    : GlTexture(GL_TEXTURE_2D, format, width, height), _width(width), _height(height) {}

std::optional<Texture2D> Texture2D::Allocate(PixelFormat format, int width, int height, std::string& error) {
    // Overwrites `error` even on success, leaving it empty.
    error = TextureSizeProblem(width, height);
    if (!error.empty()) return std::nullopt;
    return Texture2D(format, width, height);
}

std::optional<Texture2D> Texture2D::FromImage(const Image& image, std::string& error) {
    auto texture = Allocate(image.Format(), image.Width(), image.Height(), error);
    if (texture) texture->Upload(image);
    return texture;
}

void Texture2D::Upload(const Image& image) { UploadLevel0(GL_TEXTURE_2D, image); }

void Texture2D::UploadAt(int x, int y, const Image& image) { UploadLevel0At(GL_TEXTURE_2D, x, y, image); }

// `rowPixels` counts pixels, not bytes; the texture's own width and height set how much is read.
void Texture2D::UploadRows(const std::uint8_t* pixels, int rowPixels) {
    UploadLevel0Rows(GL_TEXTURE_2D, _width, _height, pixels, rowPixels);
}

}  // namespace tdl::platform::gl
