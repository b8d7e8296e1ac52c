#pragma once

#include <cstdint>
#include <string>

namespace tdl::platform {

// The calendar's current time (WallNowSeconds: a run that must repeat moves it with the
// game's clock) formatted with strftime conventions ("%d-%m-%Y %H:%M:%S"), from the C
// library's view of the local time zone. A text longer than 79 bytes gives the empty
// text.
std::string FormatLocalTimeNow(const std::string& format);

// The same for a given time, in seconds since 1970-01-01 00:00:00 UTC.
std::string FormatLocalTime(const std::string& format, std::int64_t unixSeconds);

}  // namespace tdl::platform
