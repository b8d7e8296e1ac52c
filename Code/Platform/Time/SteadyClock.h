#pragma once

#include <cstdint>
#include <functional>

namespace tdl::platform {

// The monotonic clock every engine timing reads, in signed 64-bit nanoseconds.
std::int64_t SteadyNowNs();

using SteadyClockSource = std::function<std::int64_t()>;

// Replaces the clock (tests drive time this way) and returns the source it replaces; an
// empty source brings back the system's steady clock. Not for use while other threads
// read the clock.
SteadyClockSource SetSteadyClockSource(SteadyClockSource source);

}  // namespace tdl::platform
