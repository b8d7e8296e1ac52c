#pragma once

#include <cstddef>
#include <string>

#include "88.Managers/ParserMgr/ParseHandler.h"
#include "OutOfMemory/FailingAllocations.h"
#include "support/ScriptRunner.h"

// Lines run as a key runs them, for the main script, while memory runs out where a test says.

namespace tdl::test {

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
