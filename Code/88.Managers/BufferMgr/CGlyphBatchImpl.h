#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <vector>

namespace tdl {

namespace platform::gl {
class QuadStream;
class Texture2D;
}  // namespace platform::gl
class CFaceBufferImpl;
class GlyphMask;
struct GlyphQuad;

// Draws one pass over a text, its glyph quads in order, with one call for each run of
// consecutive glyphs whose pictures share an atlas page: overlapping glyphs cover each other
// as they would one by one. A text under a mask, or while the quads' outlines are shown,
// goes one glyph at a time through the single glyph quad. GL thread only.
class CGlyphBatchImpl {
public:
    // Takes the single glyph quad it falls back on. Needs a current context.
    explicit CGlyphBatchImpl(std::shared_ptr<CFaceBufferImpl> single);
    ~CGlyphBatchImpl();

    void Render(const GlyphMask& mask, std::span<const GlyphQuad> quads);

private:
    struct Run {
        const platform::gl::Texture2D* page = nullptr;
        int first = 0;
        int count = 0;
    };

    // Turns the quads into vertices and runs; the pages are brought up to date on the way,
    // before anything is drawn from them. Answers the glyphs with a picture and a visible
    // colour: those that draw, as each would one at a time.
    std::size_t Collect(std::span<const GlyphQuad> quads);

    std::shared_ptr<CFaceBufferImpl> _single;
    std::unique_ptr<platform::gl::QuadStream> _stream;
    // Kept between passes, so that a frame's passes reuse their room.
    std::vector<float> _vertices;
    std::vector<Run> _runs;
};

}  // namespace tdl
