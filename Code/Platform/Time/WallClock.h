#pragma once

#include <cstdint>
#include <functional>

namespace tdl::platform {

// The calendar time the engine shows (dates of saves, time texts), in whole seconds since
// 1970-01-01 00:00:00 UTC.
std::int64_t WallNowSeconds();

using WallClockSource = std::function<std::int64_t()>;

// Replaces the calendar clock (a run that must repeat moves it with the game's clock) and
// returns the source it replaces; an empty source brings back the system's clock. Not for
// use while other threads read the clock.
WallClockSource SetWallClockSource(WallClockSource source);

}  // namespace tdl::platform
