#pragma once

#include "90.Utility/Math/Vector3.h"

namespace tdl {

// A critically damped spring from `current` towards `goal`, reaching it in about
// `smoothing_ms`; a smoothing of exactly 0 answers the goal. The velocity is one for the
// whole process, shared by every caller, and kept between calls; it never overshoots.
CoreMath::Vector3<float> DampedApproach(const CoreMath::Vector3<float>& current, const CoreMath::Vector3<float>& goal,
                                        float smoothing_ms, float delta_ms);

}  // namespace tdl
