#pragma once

#include "90.Utility/Math/ColourRGBA.h"

namespace tdl::CoreMath {

// A colour as hue (degrees, 0 to 360, both ends kept), saturation and lightness (percent,
// 0 to 100), without alpha. The HSL tween reads an object's colour through it and writes
// the result back through ToColour.
struct ColourHSL {
    double h = 0.0;
    double s = 0.0;
    double l = 0.0;

    constexpr ColourHSL() = default;
    // Each value is folded into its range: above the range it wraps, a small negative
    // value is mirrored (a hue of -30 becomes 30) and a value at or below minus the range's
    // end wraps its magnitude; a value that is not a finite number becomes 0.
    ColourHSL(float hue, float saturation, float lightness);
    // The hue, saturation and lightness of `colour`; alpha is ignored.
    explicit ColourHSL(const Colour& colour);

    // The colour with alpha 255. Channels are neither clamped nor rounded, and the two
    // conversions are not exact inverses (some steps run in single precision).
    Colour ToColour() const;

    // The channel step of ToColour for the hue offset `t`.
    static double HueToRGB(double m1, double m2, double t);
};

}  // namespace tdl::CoreMath
