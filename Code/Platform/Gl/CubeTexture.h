#pragma once

#include <optional>
#include <string>

#include "Platform/Gl/GlTexture.h"

namespace tdl::platform::gl {

// A GL cube map of one level.
class CubeTexture : public GlTexture {
public:
    // In GL's order of the face targets.
    enum class Face { positiveX, negativeX, positiveY, negativeY, positiveZ, negativeZ };

    // Needs a current context; nothing with the reason in `error` for a size that is not
    // positive or beyond the context's limit.
    static std::optional<CubeTexture> Allocate(PixelFormat format, int width, int height, std::string& error);

    // Uploads an image of the cube's size to one face; a face of another pixel format is
    // converted to the cube's storage format.
    void Upload(Face face, const Image& image);

private:
    CubeTexture(PixelFormat format, int width, int height);
};

}  // namespace tdl::platform::gl
