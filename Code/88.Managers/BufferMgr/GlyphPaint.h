#pragma once

#include "90.Utility/Math/ColourRGBA.h"

namespace tdl {

// One glyph quad's draw: the fill colours (channels 0..255), where the fill starts to blend
// into colour1, and the outline thickness in whole pixels (0 for the fill).
struct GlyphPaint {
    CoreMath::Colour colour0;
    float colour0_stop = 1.f;
    CoreMath::Colour colour1;
    int thickness = 0;
};

}  // namespace tdl
