#pragma once

#include "90.Utility/Math/Vector2.h"
#include "90.Utility/Math/Vector3.h"
#include "90.Utility/tstring.h"

namespace tdl {

// The projection the camera manager builds from the camera: mode 1 is 2D (orthographic),
// every other value 3D (perspective). The matrices use the negated near and far values.
struct CameraMode {
    static constexpr int k2D = 1;

    int type = k2D;
    float _near = -0.01f;
    float _far = -10000.f;
};

// Following an object in 2D: the camera's centre goes to the target's centre plus the
// offset on the chosen axes (x, y, r).
struct CameraFollowSettings {
    tstring target_name;  // empty: no 2D following
    CoreMath::Vector3<bool> follow_xyr;
    CoreMath::Vector3<int> offset_xyr;
    float approx_time_to_target_ms = 0.f;  // 0 jumps
};

// Following an object in 3D: the camera stays `distance` (in r units) behind the target,
// turned with it.
struct CameraFollowSettings3D {
    tstring target_name;  // empty: no 3D following
    float distance = 0.f;
    CoreMath::Vector3<float> extra_rotation;  // degrees, added to the target's rotation
    CoreMath::Vector2<float> offset;          // sideways and upwards in the target's turned frame
    float approx_time_to_target_ms = 0.f;
};

// Bounds for the camera's world centre on one axis; a cleared range keeps its values.
struct CameraRange {
    CoreMath::Vector2<float> bounds;  // x the minimum, y the maximum
    bool set = false;
};

}  // namespace tdl
