#pragma once

#include <glm/mat4x4.hpp>
#include <optional>

#include "90.Utility/Math/Vector2.h"

namespace tdl {

// How the game picture fits into the window: one scale for both axes, centred, with bars on
// the two remaining sides. Offsets are whole pixels, truncated.
struct Letterbox {
    float scale = 1.f;
    int offsetX = 0;
    int offsetY = 0;

    // None when either size is not positive: nothing can be fitted.
    static std::optional<Letterbox> Fit(CoreMath::Vector2<int> window, CoreMath::Vector2<int> game);

    // Window pixels to clip space for a window of that size: (0, 0) the top-left corner, x to
    // the right and y down.
    static glm::mat4 WindowPixels(CoreMath::Vector2<int> window);
    // Game pixels to clip space: WindowPixels, then the offset, then the scale.
    glm::mat4 Placement(CoreMath::Vector2<int> window) const;
};

}  // namespace tdl
