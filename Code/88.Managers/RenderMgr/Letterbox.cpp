/*
 * Computes the scale and bars that fit the game picture into the window, and the matrices that put
 * them to use. Fit yields the numbers, and Placement combines them with WindowPixels.
 */
#include "88.Managers/RenderMgr/Letterbox.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

namespace tdl {

namespace {

// The window camera looks down -z from just in front of the picture.
constexpr float kEyeZ = 1.f;
constexpr float kTargetZ = -1000.f;
constexpr float kNear = 0.f;
constexpr float kFar = 1000.f;

}  // namespace

std::optional<Letterbox> Letterbox::Fit(CoreMath::Vector2<int> window, CoreMath::Vector2<int> game) {
    if (window.x <= 0 || window.y <= 0 || game.x <= 0 || game.y <= 0) return std::nullopt;
    const float byWidth = static_cast<float>(window.x) / static_cast<float>(game.x);
    const float byHeight = static_cast<float>(window.y) / static_cast<float>(game.y);
    Letterbox fit;
    fit.scale = std::min(byWidth, byHeight);
    // The smaller ratio wins, so bars go on the other axis. A 1280x720 game in a 1920x1200 window
    // has ratios 1.5 and 1.67: scale 1.5, offsetY (1200 - 1080) / 2 = 60. Equal ratios take the
    // else branch and give 0.
    if (byWidth > byHeight) {
        fit.offsetX = static_cast<int>((static_cast<float>(window.x) - static_cast<float>(game.x) * fit.scale) / 2.f);
    } else {
        fit.offsetY = static_cast<int>((static_cast<float>(window.y) - static_cast<float>(game.y) * fit.scale) / 2.f);
    }
    return fit;
}

glm::mat4 Letterbox::WindowPixels(CoreMath::Vector2<int> window) {
    const float w = static_cast<float>(window.x);
    const float h = static_cast<float>(window.y);
    // The view moves the window's centre to the origin, which the symmetric projection below
    // expects: pixel (0, 0) becomes (-w/2, -h/2) and lands at clip (-1, 1).
    const glm::mat4 view = glm::lookAt(glm::vec3(w / 2.f, h / 2.f, kEyeZ), glm::vec3(w / 2.f, h / 2.f, kTargetZ),
                                       glm::vec3(0.f, 1.f, 0.f));
    // A negative height: y grows downwards.
    const glm::mat4 projection = glm::ortho(-w / 2.f, w / 2.f, h / 2.f, -h / 2.f, kNear, kFar);
    return projection * view;
}

glm::mat4 Letterbox::Placement(CoreMath::Vector2<int> window) const {
    const glm::mat4 offset =
        glm::translate(glm::mat4(1.f), glm::vec3(static_cast<float>(offsetX), static_cast<float>(offsetY), 0.f));
    // The rightmost matrix applies first, so the offset stays in window pixels and is not scaled.
    return WindowPixels(window) * offset * glm::scale(glm::mat4(1.f), glm::vec3(scale, scale, 1.f));
}

}  // namespace tdl
