#pragma once

#include <glm/mat4x4.hpp>

#include "88.Managers/BufferMgr/GlyphPaint.h"

namespace tdl {

struct Glyph;

// One glyph of a pass over a text, as it would be drawn alone: the glyph of the font's
// cache, the character's full transformation-projection and the paint.
struct GlyphQuad {
    const Glyph* glyph = nullptr;
    glm::mat4 transformation{1.f};
    GlyphPaint paint;
};

}  // namespace tdl
