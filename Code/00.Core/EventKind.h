#pragma once

#include <cstdint>
#include <string>

#include "90.Utility/Enum/EnumText.h"

namespace tdl {

// What a queued event function is for. With the entry's name, the kind is what the push
// modes match on and what the clears keep or drop.
enum class EventKind : std::int32_t {
    general = 0,                   // deferred engine work; never merged by the push modes
    memory_accounting = 1,         // a texture's loaded-memory accounting; never merged, never cleared
    key_state = 2,                 // a key trigger delegated by the input manager's key-state update
    kept_on_screen_space_fin = 3,  // queued by nothing; kept by the clears of `screenSpaceFin`
    object_event = 4,              // a button's or trackbar's sound or callback
    command_line = 5,              // a script line dispatched outside the reading loop
    parse_event = 6,               // queued by nothing; a parser in WAIT_PARSE_EVENT waits while one is queued
    collision = 7,                 // a collision check's command line
    key_trigger = 8,               // a key trigger fired by a key state
};

// "EventKind::command_line"; a number without a name prints as "EventKind(9)".
std::string ToString(EventKind kind);

}  // namespace tdl
