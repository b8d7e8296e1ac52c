#pragma once

#include <cstdint>

#include "90.Utility/Math/Vector2.h"
#include "90.Utility/tstring.h"

namespace tdl {

// One piece of input the host application reports between two engine frames, in the
// engine's terms: the input work hands each kind to its input-manager operation.
struct InputReport {
    enum class Kind : std::uint8_t {
        platformKey,      // a keyboard key by its platform key code, pressed or released
        engineKey,        // a mouse button or wheel step by its engine key name ("l.click", "wheel.up")
        pointerPosition,  // where the pointer is, in window pixels
        wheel,            // the wheel movement to add to the frame's amount
    };

    Kind kind = Kind::platformKey;
    std::int32_t keyCode = 0;
    tstring keyName;
    bool released = false;
    CoreMath::Vector2<int> position;
    std::int32_t wheelAmount = 0;

    friend bool operator==(const InputReport&, const InputReport&) = default;
};

}  // namespace tdl
