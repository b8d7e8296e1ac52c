#pragma once

#include "90.Utility/Math/ColourRGBA.h"

namespace pugi {
class xml_node;
}

namespace tdl {

// A two-colour vertical fill: colour0 from the top down to the fraction colour0_stop of
// the height, then blending linearly into colour1 at the bottom. The default stop 1.0
// paints colour0 alone.
struct GradientColour {
    CoreMath::Colour colour0;
    float colour0_stop = 1.f;
    CoreMath::Colour colour1;

    GradientColour() = default;
    GradientColour(const CoreMath::Colour& colour0_, float stop, const CoreMath::Colour& colour1_)
        : colour0(colour0_), colour0_stop(stop), colour1(colour1_) {}
    // The defaults, then LoadFromData.
    explicit GradientColour(pugi::xml_node node);

    // Appends the child "colour0", the attribute "colour0_stop" and the child "colour1".
    void SaveToData(pugi::xml_node node) const;
    // Reads the same three; a missing stop reads 0, a missing colour stays white after the
    // colour loader's failed check.
    void LoadFromData(pugi::xml_node node);

    friend bool operator==(const GradientColour&, const GradientColour&) = default;
};

}  // namespace tdl
