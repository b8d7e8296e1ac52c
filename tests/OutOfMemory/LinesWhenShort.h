#pragma once

#include <cstddef>
#include <string>

#include "88.Managers/ParserMgr/ParseHandler.h"
#include "OutOfMemory/FailingAllocations.h"
#include "support/ScriptRunner.h"

// Lines run as a key runs them, for the main script, while memory runs out where a test says.

namespace tdl::test {

// The long texts the tests make (MakeText's doublings), 64 Ki characters: 64 KiB of a file,
// 256 KiB as the wide text a variable holds.
inline constexpr int kDoublings = 13;
// The allocations that fail: larger than what a frame takes for itself, smaller than one
// long text.
inline constexpr std::size_t kValueSized = std::size_t{128} << 10;
// More than the large allocations of any line or frame the tests run.
inline constexpr int kMostAllocations = 100;

// The line as a key bound to it runs it.
inline void RunLine(const std::wstring& line) {
    ParseHandler handler(line, ParseType::other_source);
    handler.ParseLine_Actual(0, true, CommandResult::success);
}

// `line` with the allocation `skip` of `bytes` or more failing, and the frame that runs what
// it queued; whether that allocation failed.
inline bool RunLineWhenShort(ScriptRunner& runner, const std::wstring& line, std::size_t bytes, int skip) {
    const FailingAllocations failingOnce(bytes, skip, 1);
    RunLine(line);
    runner.StepFrames(1);
    return failingOnce.Failed() > 0;
}

}  // namespace tdl::test
