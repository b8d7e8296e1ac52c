#pragma once

#include "90.Utility/Math/ColourRGBA.h"

namespace tdl {

// What the chroma key cuts out of a movie's picture: pixels whose chroma lies within
// `similarity` of the key colour's, with a soft edge `smoothness` wide and the colours
// closer than `spill` losing their saturation. `debug` shows the chroma distance in grey.
struct ChromaKey {
    bool use = false;
    bool debug = false;
    CoreMath::Colour colour;
    float similarity = 0.f;
    float smoothness = 0.f;
    float spill = 0.f;
};

}  // namespace tdl
