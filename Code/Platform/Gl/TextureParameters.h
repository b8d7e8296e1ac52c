#pragma once

#include <string>

#include "Platform/Media/PixelFormat.h"

// What the engine chooses about textures: filters, formats and sizes.
namespace tdl::platform::gl {

enum class TextureFilter { nearest, linear, nearestMipmapNearest, linearMipmapLinear };

// The filters of a texture drawn smooth or sharp. Textures have one level, so the mipmap
// part of the minification filter selects that level.
TextureFilter MagnificationFor(bool smooth);
TextureFilter MinificationFor(bool smooth);

// OpenGL ES 3.0 has no 16-bit normalised textures: such images upload as their 8-bit form.
PixelFormat UploadFormatOf(PixelFormat format);

// The largest width and height a texture of the current context may have.
int MaxTextureSize();
// Empty when a texture of that size can be made; otherwise why not.
std::string TextureSizeProblem(int width, int height);

}  // namespace tdl::platform::gl
