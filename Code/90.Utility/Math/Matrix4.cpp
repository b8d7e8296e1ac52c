#include "90.Utility/Math/Matrix4.h"

#include <glm/gtc/type_ptr.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include <cmath>
#include <cstring>

namespace tdl::CoreMath {

namespace {

glm::mat4 ToGlm(const std::array<float, 16>& values) { return glm::make_mat4(values.data()); }

Matrix4 FromGlm(const glm::mat4& matrix) {
    std::array<float, 16> values{};
    std::memcpy(values.data(), glm::value_ptr(matrix), sizeof(values));
    return Matrix4(values);
}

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

Matrix4 Matrix4::operator*(const Matrix4& other) const { return FromGlm(ToGlm(_m) * ToGlm(other._m)); }

Vector4 Matrix4::operator*(const Vector4& vector) const {
    const glm::vec4 result = ToGlm(_m) * glm::vec4(vector.x, vector.y, vector.z, vector.w);
    return {result.x, result.y, result.z, result.w};
}

Vector3<float> Matrix4::TransformPoint(const Vector3<float>& point) const {
    const Vector4 result = *this * Vector4{point.x, point.y, point.z, 1.f};
    return {result.x / result.w, result.y / result.w, result.z / result.w};
}

}  // namespace tdl::CoreMath
