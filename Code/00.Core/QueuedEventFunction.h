#pragma once

#include <cstdint>

#include "00.Core/EventFunction.h"

namespace tdl {

// One entry of the core's event-function queues: the work and the main parser's line at
// the time it was pushed (0 while there is no parser).
struct QueuedEventFunction {
    std::int32_t line = 0;
    EventFunction ef;
};

}  // namespace tdl
