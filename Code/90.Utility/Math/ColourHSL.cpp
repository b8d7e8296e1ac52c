/*
 * Converts colour channels to hue, saturation and lightness and back. Reading scales the channels
 * by 255, works in doubles and passes its result through the three-value constructor, so results
 * out of range are folded too. ToColour derives two mixing terms, from which HueToRGB picks each
 * channel.
 */
#include "90.Utility/Math/ColourHSL.h"

#include <algorithm>
#include <cmath>

namespace tdl::CoreMath {

namespace {

// With bound 360, 400 gives 40, 360 stays 360, -30 gives 30 and -400 gives 40.
double fold(double value, double bound) {
    if (!std::isfinite(value)) return 0.0;
    if (value >= 0.0) return value <= bound ? value : std::fmod(value, bound);
    if (value > -bound) return -value;
    // At -bound and below: the magnitude wrapped, so -bound itself gives 0.
    return -std::fmod(value, bound);
}

}  // namespace

ColourHSL::ColourHSL(float hue, float saturation, float lightness)
    : h(fold(hue, 360.0)), s(fold(saturation, 100.0)), l(fold(lightness, 100.0)) {}

ColourHSL::ColourHSL(const Colour& colour) {
    const double red = colour.r / 255.0;
    const double green = colour.g / 255.0;
    const double blue = colour.b / 255.0;
    const double min = std::min({red, green, blue});
    const double max = std::max({red, green, blue});
    const double delta = max - min;
    const double lightness = (min + max) * 0.5;
    double hue = 0.0;
    double saturation = 0.0;
    // Greys keep hue and saturation 0, which also avoids dividing by a zero delta.
    if (delta != 0.0) {
        saturation = lightness < 0.5 ? delta / (min + max) : delta / ((2.0 - max) - min);
        const double dR = ((max - red) / 6.0 + delta * 0.5) / delta;
        const double dG = ((max - green) / 6.0 + delta * 0.5) / delta;
        const double dB = ((max - blue) / 6.0 + delta * 0.5) / delta;
        // Red first, then green: a tie at the maximum takes the earlier channel.
        if (red == max) {
            hue = dB - dG;
        } else if (green == max) {
            // Pure green has dR and dB both 2/3, so the hue is 1/3, or 120 degrees.
            hue = (dR + 1.0 / 3.0) - dB;
        } else {
            hue = (dG + 2.0 / 3.0) - dR;
        }
        // Magenta (255, 0, 255) gives 1/2 - 2/3 = -1/6 here, which wraps to 5/6, or 300 degrees.
        if (hue < 0.0) hue += 1.0;
        if (hue > 1.0) hue -= 1.0;
    }
    *this = ColourHSL(static_cast<float>(hue * 360.0), static_cast<float>(saturation * 100.0),
                      static_cast<float>(lightness * 100.0));
}

Colour ColourHSL::ToColour() const {
    const double hue = h / 360.0;
    const double saturation = s / 100.0;
    const double lightness = l / 100.0;
    if (saturation <= 1e-14) {
        const auto grey = static_cast<float>(lightness * 255.0);
        return Colour(grey, grey, grey, 255.f);
    }
    // The two mixing terms pass through single precision; saved colours depend on it.
    const double m2 = static_cast<float>(lightness < 0.5 ? lightness * (1.0 + saturation)
                                                         : (lightness + saturation) - lightness * saturation);
    // The terms lie evenly around the lightness: saturation 100 and lightness 50 give m2 = 1 and
    // m1 = 0.
    const double m1 = static_cast<float>(2.0 * lightness - m2);
    return Colour(static_cast<float>(HueToRGB(m1, m2, hue + 1.0 / 3.0) * 255.0),
                  static_cast<float>(HueToRGB(m1, m2, hue) * 255.0),
                  static_cast<float>(HueToRGB(m1, m2, hue - 1.0 / 3.0) * 255.0), 255.f);
}

// Over one turn the channel climbs from m1 to m2 in the first sixth, holds m2 until a half, falls
// back by two thirds and then stays at m1. With m1 = 0 and m2 = 1, t = 1/12 gives 0.5.
double ColourHSL::HueToRGB(double m1, double m2, double t) {
    // One wrap is enough, as a hue within 0 to 360 is shifted by a third of a turn at most.
    if (t < 0.0) t += 1.0;
    if (t > 1.0) t -= 1.0;
    if (6.0 * t < 1.0) return (m2 - m1) * 6.0 * t + m1;
    if (2.0 * t < 1.0) return m2;
    if (3.0 * t < 2.0) return (m2 - m1) * (2.0 / 3.0 - t) * 6.0 + m1;
    return m1;
}

}  // namespace tdl::CoreMath
