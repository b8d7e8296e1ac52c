/*
 * Reads a framebuffer's pixels straight into a new RGBA8 image, keeping GL's row order; the render
 * target overload passes on its whole size.
 */
#include "Platform/Gl/ReadImage.h"

#include <GLES3/gl3.h>

namespace tdl::platform::gl {

std::optional<Image> ReadFramebufferImage(unsigned framebuffer, int width, int height) {
    auto image = Image::Zeroed(PixelFormat::RGBA8, width, height);
    if (!image) return std::nullopt;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    // GL pads each row it writes to this alignment, so it has to agree with the image's own row
    // layout.
    glPixelStorei(GL_PACK_ALIGNMENT, image->RowAlignment());
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, image->Row(0));
    return image;
}

std::optional<Image> ReadFramebufferImage(const RenderTarget& target) {
    return ReadFramebufferImage(target.Framebuffer(), target.Width(), target.Height());
}

}  // namespace tdl::platform::gl
