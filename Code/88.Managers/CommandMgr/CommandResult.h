#pragma once

#include <cstdint>

namespace tdl {

// What a command handler answers; the parser keeps it per line and hands it to the next
// line of the same parser. Only `success` has a name: the other values are known by their
// numbers throughout the engine and its logs, so they are written as CommandResult{12}.
//   1 nothing executed            2 if-chain closed          3 if-chain open
//   4 inside a block comment      5 skipped                  7 failed, assuming handled
//   8 play mode only              9 app mode only            10 only within a script
//   11 invalid source parser      12 failed and reported     13 not implemented
//   14 deprecated                 15 invalid tokens          16 unmatched line
//   17 invalid continuation       18 retry                   19 wait for a threaded fetch
enum class CommandResult : std::int32_t {
    success = 0,
};

}  // namespace tdl
