#pragma once

#include <cstdint>
#include <string>

#include "90.Utility/tstring.h"

// NHelper local times and time zones.
namespace tdl::NHelper {

// The current local time (platform::WallNowSeconds) formatted with `format` ("%y%m%d_%H%M%S"
// and the other strftime specifications, plus "%Z" and "%z"). Falls back to the C library's
// local time, with an error in the log, when the time-zone database cannot answer.
tstring getCurrentTimeString(const tstring& format);
// `unixSeconds` formatted as getCurrentTimeString does, in the zone named `zone` (an IANA
// name such as "Asia/Tokyo"), or in the machine's zone when `zone` is empty.
tstring formatTimeInZone(const tstring& format, std::int64_t unixSeconds, const std::string& zone);

// Logs "CalcTimePassed: {} ms ({})" with the whole milliseconds since `startNs`, a reading
// of the engine's steady clock (platform::SteadyNowNs).
void CalcTimePassed(std::int64_t startNs, const tstring& label);

}  // namespace tdl::NHelper
