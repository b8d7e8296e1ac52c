#pragma once

#include "00.Core/RunMode.h"

namespace tdl {

// What decides where a log entry goes (the file, the in-memory copy, nowhere but the
// debugger output), read on the core thread so that the writer thread never reads the
// core's state.
struct LogEntryFilter {
    RunMode runMode = RunMode::before_init;
    bool gameplaymode = true;
    bool skippingText = false;
};

}  // namespace tdl
