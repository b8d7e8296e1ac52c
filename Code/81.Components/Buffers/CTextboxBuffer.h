#pragma once

#include <memory>
#include <vector>

#include "81.Components/Component.h"
#include "88.Managers/BufferMgr/GlyphQuad.h"

namespace tdl {

class CGlyphBatchImpl;
class NTextbox;

// The render buffer of a text object: draws the glyphs its state laid out, an outline pass
// first when the shadow style asks for it, each pass at once, and turns a running reveal into an alpha per
// letter so that letters fade in one after another. A new layout brings a new buffer.
class CTextboxBuffer : public CComponent {
public:
    CTextboxBuffer() = default;
    CTextboxBuffer(const CTextboxBuffer&) = default;

    void Clone(std::unique_ptr<CComponent>& out) const override;

    // Draws the box. `startLetter` is the first letter of the part being revealed (letters
    // before it are whole), `revealed` the letters the reveal reached, rounded up, and
    // `elapsedMs` the time since the reveal started; all three -1 draw every letter whole.
    // Ends the box's display in the frame in which the last letter reaches full alpha.
    void Render(NTextbox& box, int startLetter, int revealed, int elapsedMs);

    // The alpha (0..baseAlpha) of letter `letter` of a text of `textLength` letters: it shows
    // at letter × msPerLetter after the reveal's start and fades in over strength ×
    // msPerLetter (at once with strength 0).
    static int CalcAlphaLetter(int letter, int textLength, int baseAlpha, int startLetter, int revealed, int elapsedMs,
                               int strength, int msPerLetter);

    // The glyph quads Render would draw, pass after pass in their order, without drawing them.
    std::vector<GlyphQuad> DrawnQuads(NTextbox& box, int startLetter, int revealed, int elapsedMs);

private:
    void RenderText(NTextbox& box, int startLetter, int revealed, int elapsedMs);
    // Lays the letters out as glyph quads and hands each pass to `draw` (a span of them); answers whether the
    // last letter drawn has its whole alpha (false when nothing shows).
    template <class Draw>
    bool Passes(NTextbox& box, int startLetter, int revealed, int elapsedMs, Draw draw);
    void RenderBoundingBox(NTextbox& box);

    // Width and height of the outline drawn in the debug view, fixed at the first draw.
    struct BoundingBox {
        float width = 0;
        float height = 0;
    };
    std::shared_ptr<BoundingBox> _bounding_box;
    // The GPU side that draws a pass over the letters at once.
    std::shared_ptr<CGlyphBatchImpl> _glyph_batch;
};

}  // namespace tdl
