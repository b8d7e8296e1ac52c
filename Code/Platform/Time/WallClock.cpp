/*
 * Gives calendar seconds from a replaceable source, falling back to the system clock while the
 * slot in ProcessState is empty.
 */
#include "Platform/Time/WallClock.h"

#include <chrono>
#include <utility>

#include "Platform/Memory/ProcessState.h"

namespace tdl::platform {

namespace {

struct WallClock {
    WallClockSource source;
};

WallClockSource& source() { return ProcessState::Get<WallClock>().source; }

}  // namespace

std::int64_t WallNowSeconds() {
    const auto& override = source();
    if (override) return override();
    // The cast drops the fraction: 12.9 s after the epoch reads as 12.
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

WallClockSource SetWallClockSource(WallClockSource replacement) {
    WallClockSource previous = std::move(source());
    source() = std::move(replacement);
    return previous;
}

}  // namespace tdl::platform
