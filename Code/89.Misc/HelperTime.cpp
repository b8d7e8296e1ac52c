/*
 * Formats times through the date library's zones and logs durations from the steady clock.
 * getCurrentTimeString passes the wall clock's seconds and an empty zone to formatTimeInZone,
 * which formats in UTF-8 and returns wide text. An exception there is logged and the platform's
 * local time is used instead.
 */
#include "89.Misc/HelperTime.h"

#include <date/tz.h>

#include <chrono>

#include "89.Misc/HelperUtf8.h"
#include "90.Utility/Foundation/WideFormat.h"
#include "90.Utility/Log/Log.h"
#include "Platform/Time/LocalTime.h"
#include "Platform/Time/SteadyClock.h"
#include "Platform/Time/WallClock.h"

namespace tdl::NHelper {

tstring formatTimeInZone(const tstring& format, std::int64_t unixSeconds, const std::string& zone) {
    const std::string utf8Format = wideToUtf8(format);
    try {
        // locate_zone throws for an unknown name, so the text then shows local time, not the time
        // of the zone asked for.
        const date::time_zone* timeZone = zone.empty() ? date::current_zone() : date::locate_zone(zone);
        // Kept in whole seconds: with a finer duration "%S" would print a fraction too.
        const date::sys_seconds when{std::chrono::seconds(unixSeconds)};
        return utf8ToWide(date::format(utf8Format, date::make_zoned(timeZone, when)));
    } catch (const std::exception& error) {
        LogOrPrint(fmt::format(L"error getting time for format: {}. error: {}", format, utf8ToWide(error.what())),
                   LOG_ERROR);
    } catch (...) {
        LogOrPrint(fmt::format(L"error getting time for format: {}", format), LOG_ERROR);
    }
    // The C library's local time; a text longer than its buffer gives the empty text.
    return utf8ToWide(platform::FormatLocalTime(utf8Format, unixSeconds));
}

tstring getCurrentTimeString(const tstring& format) {
    return formatTimeInZone(format, platform::WallNowSeconds(), std::string());
}

void CalcTimePassed(std::int64_t startNs, const tstring& label) {
    // Whole milliseconds, truncated: 1.5 ms counts as 1.
    const auto elapsedMs = static_cast<float>((platform::SteadyNowNs() - startNs) / 1'000'000);
    LogOrPrint(fmt::format("CalcTimePassed: {} ms ({})", elapsedMs, wideToUtf8(label)), LOG_INFO);
}

}  // namespace tdl::NHelper
