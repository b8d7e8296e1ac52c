#pragma once

#include "90.Utility/Math/Vector3.h"

namespace tdl {

// What the frame reads of the scene camera: its point (x, y, r) for the camera-distance
// order, and its layer and depth range for the automatic shader's composite.
struct RenderCamera {
    CoreMath::Vector3<float> point;
    float layer = 0.f;
    float nearPlane = 0.f;  // the camera mode's `_near`
    float farPlane = 0.f;   // the camera mode's `_far`

    // The camera of the current story state; without one, a camera at the origin in the
    // default mode.
    static RenderCamera Current();
};

}  // namespace tdl
