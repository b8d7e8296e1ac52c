#pragma once

#include <cstdint>
#include <optional>

#include "88.Managers/ResourceMgrs/FontMgr/GlyphTexture.h"
#include "90.Utility/Math/Rect.h"

namespace tdl {

// One rendered glyph of a font at one size, boldness and outline thickness. The bitmap,
// with a one-pixel transparent border, is a picture in the font's atlas; a glyph without
// pixels (a blank, or one that failed to render) has no texture and zero rectangles.
// Moved, never copied: the font's cache holds each glyph once.
struct Glyph {
    // Pixels of transparent border around the bitmap in the texture: 1 with a bitmap, else 0.
    std::int32_t border = 0;
    float advance = 0;
    float vertAdvance = 0;
    // Quad for horizontal text: bearing x, minus bearing y, texture size + 2 × thickness.
    CoreMath::Rect<float> bounds;
    // Quad for vertical text: the vertical bearings (sign kept), the same size.
    CoreMath::Rect<float> vertBounds;
    std::optional<GlyphTexture> texture;
    // (1, 1, texture width, texture height): where the bitmap starts, and the texture size.
    CoreMath::Rect<int> texturePixelRect;
    CoreMath::Rect<float> uvRect;

    Glyph() = default;
    Glyph(Glyph&&) noexcept = default;
    Glyph& operator=(Glyph&&) noexcept = default;
    Glyph(const Glyph&) = delete;
    Glyph& operator=(const Glyph&) = delete;
};

}  // namespace tdl
