#include <date/tz.h>
#include <fmt/format.h>
#include <fmt/xchar.h>

#include <chrono>
#include <ctime>

#include "89.Misc/Helper.h"
#include "90.Utility/Log/Log.h"
#include "Platform/Time/SteadyClock.h"

namespace tdl::NHelper {

namespace {

// The C library's local time, for when the zone database cannot answer. A text longer
// than the buffer gives the empty text rather than a cut one.
std::string cLibraryLocalTime(const std::string& format, std::int64_t unixSeconds) {
    const auto when = static_cast<std::time_t>(unixSeconds);
    const std::tm* local = std::localtime(&when);
    if (!local) return {};
    char buffer[80];
    const std::size_t length = std::strftime(buffer, sizeof buffer, format.c_str(), local);
    return std::string(buffer, length);
}

}  // namespace

tstring formatTimeInZone(const tstring& format, std::int64_t unixSeconds, const std::string& zone) {
    const std::string utf8Format = wideToUtf8(format);
    try {
        const date::time_zone* timeZone = zone.empty() ? date::current_zone() : date::locate_zone(zone);
        const date::sys_seconds when{std::chrono::seconds(unixSeconds)};
        return utf8ToWide(date::format(utf8Format, date::make_zoned(timeZone, when)));
    } catch (const std::exception& error) {
        LogOrPrint(fmt::format(L"error getting time for format: {}. error: {}", format, utf8ToWide(error.what())),
                   LOG_ERROR);
    } catch (...) {
        LogOrPrint(fmt::format(L"error getting time for format: {}", format), LOG_ERROR);
    }
    return utf8ToWide(cLibraryLocalTime(utf8Format, unixSeconds));
}

tstring getCurrentTimeString(const tstring& format) {
    const auto now = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
    return formatTimeInZone(format, now.time_since_epoch().count(), std::string());
}

void CalcTimePassed(std::int64_t startNs, const tstring& label) {
    // Whole milliseconds, truncated: 1.5 ms counts as 1.
    const auto elapsedMs = static_cast<float>((platform::SteadyNowNs() - startNs) / 1'000'000);
    LogOrPrint(fmt::format("CalcTimePassed: {} ms ({})", elapsedMs, wideToUtf8(label)), LOG_INFO);
}

}  // namespace tdl::NHelper
