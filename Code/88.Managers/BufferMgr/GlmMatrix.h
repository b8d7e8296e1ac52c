#pragma once

#include <glm/gtc/type_ptr.hpp>
#include <glm/mat4x4.hpp>

#include <algorithm>
#include <array>

#include "90.Utility/Math/Matrix4.h"

namespace tdl {

// The engine's matrix of a GL one, column by column.
inline CoreMath::Matrix4 ToMatrix4(const glm::mat4& matrix) {
    std::array<float, 16> columns{};
    std::copy_n(&matrix[0][0], columns.size(), columns.begin());
    return CoreMath::Matrix4(columns);
}

// The GL matrix of an engine one, column by column.
inline glm::mat4 ToGlm(const CoreMath::Matrix4& matrix) { return glm::make_mat4(matrix.Data().data()); }

}  // namespace tdl
