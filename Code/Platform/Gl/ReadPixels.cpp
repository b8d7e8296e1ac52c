/*
 * Copies a render target into tightly packed RGBA bytes. ReadPixels sizes the buffer from the
 * target, reads it bottom row first as GL delivers it, and has FlipRows reverse the rows in place.
 */
#include "Platform/Gl/ReadPixels.h"

#include <GLES3/gl3.h>

#include <algorithm>

namespace tdl::platform::gl {

RgbaPixels ReadPixels(const RenderTarget& target) {
    RgbaPixels pixels;
    pixels.width = target.Width();
    pixels.height = target.Height();
    const std::size_t rowBytes = static_cast<std::size_t>(pixels.width) * 4;
    pixels.bytes.resize(rowBytes * static_cast<std::size_t>(pixels.height));
    // An empty target, such as a default-made one, returns here without a GL call.
    if (pixels.bytes.empty()) return pixels;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, target.Framebuffer());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, pixels.width, pixels.height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.bytes.data());
    FlipRows(pixels.bytes, rowBytes, pixels.height);
    return pixels;
}

void FlipRows(std::vector<std::uint8_t>& bytes, std::size_t rowBytes, int height) {
    // The two ends meet in the middle: height 5 swaps rows 0 and 4, then 1 and 3, and leaves row
    // 2.
    for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
        std::swap_ranges(bytes.begin() + static_cast<std::ptrdiff_t>(rowBytes * top),
                         bytes.begin() + static_cast<std::ptrdiff_t>(rowBytes * (top + 1)),
                         bytes.begin() + static_cast<std::ptrdiff_t>(rowBytes * bottom));
    }
}

}  // namespace tdl::platform::gl
