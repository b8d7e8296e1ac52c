#include "90.Utility/Math/Matrix4.h"

#include <glm/gtc/type_ptr.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include <cmath>
#include <cstring>

namespace tdl::CoreMath {

namespace {

Matrix4 FromGlm(const glm::mat4& matrix) {
    std::array<float, 16> values{};
    std::memcpy(values.data(), glm::value_ptr(matrix), sizeof(values));
    return Matrix4(values);
}

// Four floats worked on together: each lane's products and sums are the scalar ones, so
// that a column comes out as glm's to the last bit, in a quarter of the operations (glm's
// own vectors are not aligned for it, and its products go two lanes at a time).
using Lanes = float __attribute__((vector_size(4 * sizeof(float))));

Lanes LoadLanes(const float* values) {
    Lanes lanes;
    std::memcpy(&lanes, values, sizeof(lanes));
    return lanes;
}

Lanes Splat(float value) { return Lanes{value, value, value, value}; }

// A rotation in the plane of axes `a` and `b` (0 x, 1 y, 2 z), turning `a` towards `b`.
Matrix4 PlaneRotation(int a, int b, float degrees) {
    const float radians = degrees * kDegreesToRadians;
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    glm::mat4 matrix(1.f);
    matrix[a][a] = c;
    matrix[a][b] = s;
    matrix[b][a] = -s;
    matrix[b][b] = c;
    return FromGlm(matrix);
}

}  // namespace

Matrix4 Matrix4::Translation(const Vector3<float>& offset) {
    glm::mat4 matrix(1.f);
    matrix[3] = glm::vec4(offset.x, offset.y, offset.z, 1.f);
    return FromGlm(matrix);
}

Matrix4 Matrix4::Scaling(const Vector3<float>& factors) {
    return FromGlm(glm::mat4(glm::vec4(factors.x, 0.f, 0.f, 0.f), glm::vec4(0.f, factors.y, 0.f, 0.f),
                             glm::vec4(0.f, 0.f, factors.z, 0.f), glm::vec4(0.f, 0.f, 0.f, 1.f)));
}

Matrix4 Matrix4::RotationX(float degrees) { return PlaneRotation(1, 2, degrees); }
Matrix4 Matrix4::RotationY(float degrees) { return PlaneRotation(2, 0, degrees); }
Matrix4 Matrix4::RotationZ(float degrees) { return PlaneRotation(0, 1, degrees); }

// glm's sums in glm's order: column c is ((A0 b0 + A1 b1) + A2 b2) + A3 b3 with b column c
// of `other`.
Matrix4 Matrix4::operator*(const Matrix4& other) const {
    const Lanes a0 = LoadLanes(&_m[0]);
    const Lanes a1 = LoadLanes(&_m[4]);
    const Lanes a2 = LoadLanes(&_m[8]);
    const Lanes a3 = LoadLanes(&_m[12]);
    std::array<float, 16> values;
    for (std::size_t c = 0; c < 16; c += 4) {
        const float* b = &other._m[c];
        const Lanes column = a0 * Splat(b[0]) + a1 * Splat(b[1]) + a2 * Splat(b[2]) + a3 * Splat(b[3]);
        std::memcpy(&values[c], &column, sizeof(column));
    }
    return Matrix4(values);
}

// glm's sums in glm's order: (A0 x + A1 y) + (A2 z + A3 w).
Vector4 Matrix4::operator*(const Vector4& vector) const {
    const Lanes result = (LoadLanes(&_m[0]) * Splat(vector.x) + LoadLanes(&_m[4]) * Splat(vector.y)) +
                         (LoadLanes(&_m[8]) * Splat(vector.z) + LoadLanes(&_m[12]) * Splat(vector.w));
    return {result[0], result[1], result[2], result[3]};
}

Vector3<float> Matrix4::TransformPoint(const Vector3<float>& point) const {
    const Vector4 result = *this * Vector4{point.x, point.y, point.z, 1.f};
    return {result.x / result.w, result.y / result.w, result.z / result.w};
}

}  // namespace tdl::CoreMath
