#include "Platform/Time/SteadyClock.h"

#include <chrono>

namespace tdl::platform {

namespace {

SteadyClockSource& source() {
    static auto* s = new SteadyClockSource;
    return *s;
}

}  // namespace

std::int64_t SteadyNowNs() {
    const auto& override = source();
    if (override) return override();
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

SteadyClockSource SetSteadyClockSource(SteadyClockSource replacement) {
    SteadyClockSource previous = std::move(source());
    source() = std::move(replacement);
    return previous;
}

}  // namespace tdl::platform
