/*
 * Reads the system's monotonic clock unless a replacement is set; reader and setter share one
 * source slot, kept in ProcessState.
 */
#include "Platform/Time/SteadyClock.h"

#include <chrono>

#include "Platform/Memory/ProcessState.h"

namespace tdl::platform {

namespace {

struct SteadyClock {
    SteadyClockSource source;
};

SteadyClockSource& source() { return ProcessState::Get<SteadyClock>().source; }

}  // namespace

std::int64_t SteadyNowNs() {
    const auto& override = source();
    if (override) return override();
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

SteadyClockSource SetSteadyClockSource(SteadyClockSource replacement) {
    SteadyClockSource previous = std::move(source());
    // The move above leaves the slot valid but unspecified; this assignment gives it a known
    // value, empty or not.
    source() = std::move(replacement);
    return previous;
}

}  // namespace tdl::platform
