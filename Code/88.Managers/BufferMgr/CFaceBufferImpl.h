#pragma once

#include <glm/mat4x4.hpp>
#include <memory>

namespace tdl {

namespace platform::gl {
class Mesh;
}
class GlyphMask;
struct Glyph;
struct GlyphPaint;

// The unit quad every glyph is drawn with, (0, 0) to (1, 1) with texture v = 0 at local
// y = 0, the top row of the glyph bitmap, through the built-in glyph program. One instance
// is shared by all glyphs. GL thread only.
class CFaceBufferImpl {
public:
    // Builds the quad. Needs a current context.
    CFaceBufferImpl();
    ~CFaceBufferImpl();

    // Draws the glyph's picture, its border (and an outline's stroke) reaching up and left
    // of the character's origin, in the paint's colours; the quad's outline shows while the
    // bounding-box display is on. A glyph without texture draws nothing; a text whose state
    // holds no mask is the failed check "parent_state.HasComponent<CMask>()".
    void Render(const GlyphMask& mask, const Glyph& glyph, const glm::mat4& transformation,
                const GlyphPaint& paint) const;

    // Where the glyph's picture lies: the unit quad scaled to the picture and moved up and
    // left of the character's origin by its border (and an outline's stroke). The batched
    // draw places its quads by the same matrix.
    static glm::mat4 QuadOf(const Glyph& glyph, const glm::mat4& transformation, const GlyphPaint& paint);

private:
    // The picture's top-left corner: the character's origin moved up and left by the border
    // (and an outline's stroke).
    static glm::mat4 PictureOrigin(const Glyph& glyph, const glm::mat4& transformation, const GlyphPaint& paint);

    std::shared_ptr<platform::gl::Mesh> mesh;
};

}  // namespace tdl
