#pragma once

#include <array>
#include <cstddef>

#include "90.Utility/Math/Vector3.h"
#include "90.Utility/Math/Vector4.h"

namespace tdl::CoreMath {

// A 4x4 float matrix for column vectors, stored column by column (as GL takes it). Products
// read right to left: (A * B) * v applies B first. Rotations are right-handed and take
// degrees.
class Matrix4 {
public:
    // The identity.
    constexpr Matrix4() : _m{1.f, 0.f, 0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 0.f, 1.f} {}
    // The sixteen values, column by column.
    explicit constexpr Matrix4(const std::array<float, 16>& columns) : _m(columns) {}

    static Matrix4 Translation(const Vector3<float>& offset);
    static Matrix4 Scaling(const Vector3<float>& factors);
    static Matrix4 RotationX(float degrees);
    static Matrix4 RotationY(float degrees);
    static Matrix4 RotationZ(float degrees);

    Matrix4 operator*(const Matrix4& other) const;
    Vector4 operator*(const Vector4& vector) const;
    // A point (w 1) transformed and divided by its w.
    Vector3<float> TransformPoint(const Vector3<float>& point) const;

    float At(int column, int row) const { return _m[static_cast<std::size_t>(column * 4 + row)]; }
    // The sixteen values, column by column.
    const std::array<float, 16>& Data() const { return _m; }

    friend bool operator==(const Matrix4&, const Matrix4&) = default;

private:
    std::array<float, 16> _m;
};

// The factor from degrees to the radians the rotations use.
inline constexpr float kDegreesToRadians = 3.1415927f / 180.f;

}  // namespace tdl::CoreMath
