#include "Platform/Gl/TextureParameters.h"

#include <GLES3/gl3.h>
#include <fmt/format.h>

#include <atomic>

namespace tdl::platform::gl {

TextureFilter MagnificationFor(bool smooth) { return smooth ? TextureFilter::linear : TextureFilter::nearest; }

TextureFilter MinificationFor(bool smooth) {
    return smooth ? TextureFilter::linearMipmapLinear : TextureFilter::nearestMipmapNearest;
}

PixelFormat UploadFormatOf(PixelFormat format) {
    return ChannelBytes(format) == 1 ? format : *PixelFormatOf(ChannelCount(format), 1);
}

int MaxTextureSize() {
    GLint size = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
    return size;
}

namespace {
// A property of the driver rather than of a game: it outlives the resets of process state.
std::atomic<int>& AdoptedSize() {
    static std::atomic<int> size{0};
    return size;
}
}  // namespace

int AdoptedMaxTextureSize() { return AdoptedSize().load(); }

void RememberMaxTextureSize() { AdoptedSize() = MaxTextureSize(); }

std::string TextureSizeProblem(int width, int height) {
    if (width <= 0 || height <= 0) return fmt::format("texture size {}x{} is not positive", width, height);
    // Without a current context the limit is unknown (0); the upload then finds it.
    const int limit = MaxTextureSize();
    if (limit > 0 && (width > limit || height > limit)) {
        return fmt::format("texture size {}x{} exceeds the limit of {}", width, height, limit);
    }
    return {};
}

}  // namespace tdl::platform::gl
