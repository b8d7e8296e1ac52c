/*
 * Checks a cube map's size before a texture is made, then fills it face by face.
 */
#include "Platform/Gl/CubeTexture.h"

#include <GLES3/gl3.h>

namespace tdl::platform::gl {

CubeTexture::CubeTexture(PixelFormat format, int width, int height)
    : GlTexture(GL_TEXTURE_CUBE_MAP, format, width, height) {}

std::optional<CubeTexture> CubeTexture::Allocate(PixelFormat format, int width, int height, std::string& error) {
    error = TextureSizeProblem(width, height);
    if (!error.empty()) return std::nullopt;
    return CubeTexture(format, width, height);
}

void CubeTexture::Upload(Face face, const Image& image) {
    // GL numbers the face targets in a row from positive X, so negativeY, which is 3, gives
    // GL_TEXTURE_CUBE_MAP_NEGATIVE_Y.
    UploadLevel0(GL_TEXTURE_CUBE_MAP_POSITIVE_X + static_cast<unsigned>(face), image);
}

}  // namespace tdl::platform::gl
