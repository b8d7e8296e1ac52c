#pragma once

#include <cstdint>
#include <string>

#include "90.Utility/Enum/EnumText.h"

namespace tdl {

// Where a playable thing stands: a sound, a movie, or a group object that pauses the
// objects below it. The numbers are saved.
enum class PlayState : std::uint8_t {
    unknown = 0,
    not_started = 1,
    stopped = 2,
    finished = 3,  // stopped by itself at its end
    paused = 4,
    playing = 5,
};

// "PlayState::paused"; a number without a name (one read from a save) prints as "PlayState(3)".
std::string ToString(PlayState value);

}  // namespace tdl
