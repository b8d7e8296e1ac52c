/*
 * Breaks a time into local calendar fields, then prints them into a stack buffer.
 */
#include "Platform/Time/LocalTime.h"

#include <time.h>

#include "Platform/Time/WallClock.h"

namespace tdl::platform {

std::string FormatLocalTimeNow(const std::string& format) { return FormatLocalTime(format, WallNowSeconds()); }

std::string FormatLocalTime(const std::string& format, std::int64_t unixSeconds) {
    const auto when = static_cast<time_t>(unixSeconds);
    struct tm local {};
    if (localtime_r(&when, &local) == nullptr) return std::string();
    char buffer[80];
    // When the text does not fit, strftime returns 0 and leaves the buffer unspecified; the length
    // keeps those bytes out.
    const size_t length = strftime(buffer, sizeof buffer, format.c_str(), &local);
    return std::string(buffer, length);
}

}  // namespace tdl::platform
