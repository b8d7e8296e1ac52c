#pragma once

#include <cstdint>

namespace tdl {

// The fade of a character whose line has been read: towards `dest_alpha` (0..255) over
// `transition_ms`; `time_passed_ms` never passes `transition_ms`.
struct ReadTransition {
    std::int32_t dest_alpha = 0;
    float transition_ms = 0;
    float time_passed_ms = 0;

    // The factor on the character's alpha: 1 at the start, dest_alpha / 255 at the end and
    // for a transition without duration.
    float GetAlphaMultiplier() const;
};

}  // namespace tdl
