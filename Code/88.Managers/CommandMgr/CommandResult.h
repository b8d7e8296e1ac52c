#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "90.Utility/Enum/EnumText.h"

namespace tdl {

// What a command handler answers; the parser keeps it per line and hands it to the next
// line of the same parser. The numbers are kept in saves and logs, so they never change;
// 6 is given by nothing. ORDER: the message table of NCommand::LogResultMessage.
enum class CommandResult : std::int32_t {
    success = 0,
    nothing_executed = 1,  // an empty line; an object the object manager refused
    chain_closed = 2,      // an if-chain branch has run: elseif/else are skipped
    chain_open = 3,        // no if-chain branch has run yet: elseif/else are tested
    in_block_comment = 4,
    skipped = 5,                 // nothing to do
    failed_assumed_handled = 7,  // gave up; the script goes on
    play_mode_only = 8,
    app_mode_only = 9,
    script_only = 10,  // works only when run from a script line
    invalid_source_parser = 11,
    failed = 12,  // failed, and the failure has been reported
    not_implemented = 13,
    deprecated = 14,
    invalid_tokens = 15,
    unmatched_line = 16,        // no command took the line
    invalid_continuation = 17,  // the saved continuation index was invalid
    retry = 18,                 // run the same command again on the next pass
    wait_threaded_fetch = 19,   // wait for a background fetch, then retry the line
};

// One past the greatest number of a result: the size of tables indexed by the number.
inline constexpr std::size_t kCommandResultCount = 20;

// "CommandResult::failed"; a number without a name prints as "CommandResult(6)".
std::string ToString(CommandResult result);

}  // namespace tdl
