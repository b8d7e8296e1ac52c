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

    // A keyboard key by its platform key code.
    static InputReport PlatformKey(std::int32_t code, bool released);
    // A mouse button or wheel step by its engine key name.
    static InputReport EngineKey(const tstring& name, bool released);
    static InputReport PointerPosition(CoreMath::Vector2<int> position);
    static InputReport Wheel(std::int32_t amount);

    friend bool operator==(const InputReport&, const InputReport&) = default;
};

// The platform's mouse buttons as bits of one mask, as the input manager asks for the
// buttons still held.
enum MouseButtonBit : std::uint32_t {
    kMouseButtonLeft = 1,
    kMouseButtonMiddle = 2,
    kMouseButtonRight = 4,
};

}  // namespace tdl
