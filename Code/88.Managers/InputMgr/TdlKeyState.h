#pragma once

#include <cstdint>

#include "90.Utility/tstring.h"

namespace tdl {

// The state of one engine key in an input frame. A key that is down moves up/none to down,
// down to pressed_start, and pressed_start/pressed to pressed; a key that is up moves
// down/pressed_start/pressed to up, and up/none to none.
enum class TdlKeyState : std::uint8_t {
    down = 0,           // pressed in this input frame
    pressed_start = 1,  // first frame of being held
    pressed = 2,        // held
    up = 3,             // released in this input frame
    none = 4,           // free
};

// "down", "pressed_start", "pressed", "up", "none"; any other value "unknown".
tstring TdlKeyStateToString(TdlKeyState state);

// The record of one engine key in the current input frame.
struct TdlKeyStateInfo {
    bool changed_this_frame = false;  // further changes in this frame wait for the next one
    TdlKeyState state = TdlKeyState::none;
    bool trigger_queued = false;  // a key trigger was queued, or its click consumed, this frame
};

}  // namespace tdl
