#pragma once

#include <cstdint>

// The fixed-function state the engine sets between draws. GL thread only.
namespace tdl::platform::gl {

// Enables blending with these GL factors and equations.
void ApplyBlend(std::int32_t rgbSrc, std::int32_t rgbDst, std::int32_t rgbEquation, std::int32_t alphaSrc,
                std::int32_t alphaDst, std::int32_t alphaEquation);
// How many times ApplyBlend reached GL in this process: what a cache in front of it saves
// shows here.
std::uint64_t BlendApplicationCount();
void SetDepthTest(bool enabled);
void SetDepthWrites(bool enabled);
// A fragment passes at a depth less than or equal to the stored one.
void SetDepthFunctionLessOrEqual();
// A fragment passes at a depth less than the stored one.
void SetDepthFunctionLess();
// The colour the next clears write, channels from 0 to 1.
void SetClearColour(float r, float g, float b, float a);
// How many clear colours with an alpha below 1 were set in this process: a picture known to
// be opaque stays so while the count stands.
std::uint64_t TranslucentClearColourCount();
// Clears colour and depth of the bound draw framebuffer.
void ClearBound(float r, float g, float b, float a);

}  // namespace tdl::platform::gl
