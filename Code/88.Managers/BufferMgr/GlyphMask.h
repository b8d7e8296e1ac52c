#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>

namespace tdl {

class NShader_GlyphImpl;

// The mask of the state a text is drawn for, as the glyph draws ask it: whether the state
// holds one (a text without one draws no glyph, a failed check), whether it clips, and its
// stage loaded into the glyph program right before a glyph is drawn.
class GlyphMask {
public:
    virtual bool Held() const = 0;
    virtual bool Clips() const = 0;
    // False when the glyph is not to be drawn. A texel has its place at its texture
    // coordinates times `size` through `origin`, the glyph picture's own matrix.
    virtual bool Load(const NShader_GlyphImpl& program, const glm::vec2& size, const glm::mat4& origin) const = 0;

protected:
    ~GlyphMask() = default;
};

}  // namespace tdl
