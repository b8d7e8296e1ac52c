/*
 * Turns a CommandResult into text by handing its number and a table of names to EnumText.
 */
#include "88.Managers/CommandMgr/CommandResult.h"

#include <cstdint>

namespace tdl {

namespace {

// Each entry carries its own number, so the gap at 6 shifts nothing; a new result needs its own
// entry to print by name.
constexpr EnumName kNames[] = {
    {0, "success"},
    {1, "nothing_executed"},
    {2, "chain_closed"},
    {3, "chain_open"},
    {4, "in_block_comment"},
    {5, "skipped"},
    {7, "failed_assumed_handled"},
    {8, "play_mode_only"},
    {9, "app_mode_only"},
    {10, "script_only"},
    {11, "invalid_source_parser"},
    {12, "failed"},
    {13, "not_implemented"},
    {14, "deprecated"},
    {15, "invalid_tokens"},
    {16, "unmatched_line"},
    {17, "invalid_continuation"},
    {18, "retry"},
    {19, "wait_threaded_fetch"},
};

}  // namespace

std::string ToString(CommandResult result) {
    return EnumText("CommandResult", kNames, static_cast<std::int32_t>(result));
}

}  // namespace tdl
