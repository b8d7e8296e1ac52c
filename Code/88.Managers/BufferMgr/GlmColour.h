#pragma once

#include <glm/vec4.hpp>

#include "90.Utility/Math/ColourRGBA.h"

namespace tdl {

// A colour of 0..255 channels as GL's 0..1 vector, the form every program takes it in.
inline glm::vec4 ToUnitColour(const CoreMath::Colour& colour) {
    constexpr float kChannelMax = 255.f;
    return glm::vec4(colour.r, colour.g, colour.b, colour.a) / kChannelMax;
}

}  // namespace tdl
