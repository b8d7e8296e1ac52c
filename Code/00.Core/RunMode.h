#pragma once

#include <cstdint>
#include <string>

#include "90.Utility/Enum/EnumText.h"

namespace tdl {

// What the host runs the engine for; the core copies it from the host application at start-up.
// The numbers appear in logs ("Engine Usage: {}"), so they never change.
enum class RunMode : std::int32_t {
    before_init = 0,      // the core has not started yet
    application = 1,      // a game: play mode, `screen` is accepted, `endGame` quits
    editor = 2,           // play mode off at start; `endGame` is ignored
    no_managers = 3,      // tests and tools: the core creates no managers
    text_collection = 4,  // the text commands append their text to the host's text buffer
};

// "RunMode::application"; a number without a name prints as "RunMode(7)".
std::string ToString(RunMode mode);

}  // namespace tdl
