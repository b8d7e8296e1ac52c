#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "90.Utility/Enum/EnumText.h"

namespace tdl {

// Why a parser reads or does not read. 8 to 29 are the waits and yields that may not be
// requested over one another; 8 to 27 are the waits proper, which stop the reading loop and
// reset the manager's line counter. 7, 8 and 27 are never used; 26 has no printed name and
// logs as "INVALID: 26". ORDER: the name table in ParserState.cpp.
enum class ParserState : std::uint8_t {
    FORBID_READ = 0,
    PARSE_CONT = 1,
    PARSE_FIN = 2,
    PARSE_SCRIPT_FIN = 3,
    PARSE_FIN_MAYBE_INFINITE_LOOP = 4,
    PARSE_CUT_TEXT_OVERFLOW = 5,
    TRY_WAIT_CMDFIN = 6,
    WAIT_TIME = 9,
    WAIT_CMDFIN = 10,
    WAIT_EXTERNAL_SCRIPT_FINISH = 11,
    WAIT_BTNSEL = 12,
    WAIT_TWEEN_FINISH = 13,
    WAIT_ANIMATION_FINISH = 14,
    WAIT_OBJECT_DESTRUCTION = 15,
    WAIT_MSGBOXSEL = 16,
    WAIT_TEXTDISPLAYFIN = 17,
    WAIT_MOVIEFIN = 18,
    WAIT_MOVIEFIN_FREE = 19,
    WAIT_TEXTINPUT = 20,
    WAIT_CORE_UPDATE = 21,
    WAIT_ASYNC_RESOURCE_FETCH = 22,
    WAIT_THREADED_RESOURCE_FETCH = 23,
    WAIT_PREVENTCONTINUEREAD = 24,
    WAIT_PARSE_EVENT = 25,
    WAIT_STATE_UPDATE = 26,  // `wait stateUpdate`: ended by a state loop's change of state
    PARALLEL_SCRIPT_YIELD = 28,
    ENGINE_STATE_YIELD = 29,
};

// A wait or a yield: no other wait may be requested over it.
constexpr bool IsWaitOrYieldState(ParserState state) {
    return static_cast<int>(state) >= 8 && static_cast<int>(state) <= 29;
}

// A wait proper: the parser reads no line while it lasts.
constexpr bool IsWaitState(ParserState state) { return static_cast<int>(state) >= 8 && static_cast<int>(state) <= 27; }

// A wait for named objects: their tweens, their animations or their ends.
constexpr bool IsObjectWait(ParserState state) {
    return state == ParserState::WAIT_TWEEN_FINISH || state == ParserState::WAIT_ANIMATION_FINISH ||
           state == ParserState::WAIT_OBJECT_DESTRUCTION;
}

// The bare name, as the state logs ("WAIT_TIME"); empty for a number without a name.
std::string_view ParserStateName(ParserState state);
// "ParserState::WAIT_TIME"; a number without a name prints as "ParserState(8)".
std::string ToString(ParserState state);

}  // namespace tdl
