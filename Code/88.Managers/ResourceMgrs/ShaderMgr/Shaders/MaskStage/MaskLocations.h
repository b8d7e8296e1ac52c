#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>

#include "Platform/Gl/Program.h"

namespace tdl {

// What a mask stage needs to know of one draw: the two images' sizes in pixels, the drawn
// object's world-view-projection matrix, the inverse of the mask's, and the mask's alpha 0..1.
struct MaskValues {
    glm::vec2 maskSize{0.f};
    glm::vec2 targetSize{0.f};
    glm::mat4 targetWvp{1.f};
    glm::mat4 inverseMaskWvp{1.f};
    float maskAlpha = 1.f;
};

// The uniform locations of a mask stage (BuiltInGlsl::kMaskLookup, with kObjectMask's
// switch in the programs that carry the stage built in), looked up once when a program is
// built.
class MaskLocations {
public:
    explicit MaskLocations(const platform::gl::Program& program);

    // The object-mask switch `texture_use_alpha_mask`: 0 none, 1 multiply, 2 inverse.
    enum Mode : int { kNoMask = 0, kMultiply = 1, kInverse = 2 };

    void SetMode(const platform::gl::Program& program, Mode mode) const;
    void Load(const platform::gl::Program& program, const MaskValues& values) const;

private:
    int _mode;
    int _maskSize;
    int _maskAlpha;
    int _targetSize;
    int _targetWvp;
    int _inverseMaskWvp;
};

}  // namespace tdl
