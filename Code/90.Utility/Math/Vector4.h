#pragma once

namespace tdl::CoreMath {

// A point (w 1) or direction (w 0) in homogeneous coordinates, as matrices transform them.
struct Vector4 {
    float x = 0.f;
    float y = 0.f;
    float z = 0.f;
    float w = 0.f;

    friend constexpr bool operator==(const Vector4&, const Vector4&) = default;
};

}  // namespace tdl::CoreMath
