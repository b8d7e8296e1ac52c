#pragma once

#include <optional>

#include "Platform/Gl/RenderTarget.h"
#include "Platform/Media/Image.h"

namespace tdl::platform::gl {

// The pixels (0, 0) to (width, height) of a framebuffer as an RGBA8 image with row alignment
// 4, bottom row first as GL counts rows; binds it for reading. Nothing for a size no image
// can have.
std::optional<Image> ReadFramebufferImage(unsigned framebuffer, int width, int height);
// The whole target; needs its context current.
std::optional<Image> ReadFramebufferImage(const RenderTarget& target);

}  // namespace tdl::platform::gl
