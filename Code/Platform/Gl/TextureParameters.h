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
// The same for the engine's context, as the GL thread read it when it adopted the context,
// so that pictures decoded on other threads are held to it too; 0 before any adoption.
int AdoptedMaxTextureSize();
// Reads MaxTextureSize for AdoptedMaxTextureSize; the adoption of a context calls it.
void RememberMaxTextureSize();
// Empty when a texture of that size can be made; otherwise why not.
std::string TextureSizeProblem(int width, int height);

}  // namespace tdl::platform::gl
