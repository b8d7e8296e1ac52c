#pragma once

#include "90.Utility/Math/Vector2.h"

namespace tdl {

// The settings of a nine-slice program as the nine-slice image works them out: cut lines in
// texture coordinates of the source and of the drawn quad, and how often the middle band
// repeats.
struct NineSliceUniforms {
    int stretch_type = 0;
    CoreMath::Vector2<float> x_cuts_u;
    CoreMath::Vector2<float> y_cuts_v;
    CoreMath::Vector2<float> x_cuts_u_in_extended;
    CoreMath::Vector2<float> y_cuts_v_in_extended;
    float original_times_in_extended_u = 1;
    float original_times_in_extended_v = 1;
};

}  // namespace tdl
