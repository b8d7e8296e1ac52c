#pragma once

#include <cstdint>
#include <string>

#include "90.Utility/Enum/EnumText.h"

namespace tdl {

// How the pointer engages a clickable object. The numbers are saved.
enum class ClickableState : std::uint8_t {
    none = 0,         // not engaged
    touch_start = 1,  // the pointer is over it (mouse hover; with touch only for
                      // the moment of a touch)
    pressed = 2,      // the button went down over it this frame
    held = 3,         // still down after a press
    clicked_up = 4,   // released after a press: the click
};

// "ClickableState::held"; a number without a name (one read from a save) prints
// as "ClickableState(9)".
std::string ToString(ClickableState value);

}  // namespace tdl
