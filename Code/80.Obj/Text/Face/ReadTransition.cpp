/*
 * Turns the elapsed share of a fade into an alpha factor.
 */
#include "80.Obj/Text/Face/ReadTransition.h"

#include <algorithm>

namespace tdl {

namespace {
constexpr double kOpaque = 255.0;
}

float ReadTransition::GetAlphaMultiplier() const {
    const double fraction =
        transition_ms > 0 ? std::min(1.0, static_cast<double>(time_passed_ms) / static_cast<double>(transition_ms))
                          : 1.0;
    // dest_alpha 51 at half time: (0.5 * (51 - 255) + 255) / 255 = 0.6.
    return static_cast<float>((fraction * (dest_alpha - kOpaque) + kOpaque) / kOpaque);
}

}  // namespace tdl
