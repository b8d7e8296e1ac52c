/*
 * Measures the time between construction and destruction on the steady clock, and logs it from the
 * destructor. The constructors only store the label or the means to make it, so converting or
 * building it costs nothing for a block that stays under its threshold.
 */
#include "88.Managers/LogMgr/LogClock.h"

#include "89.Misc/HelperUtf8.h"
#include "90.Utility/Foundation/WideFormat.h"
#include "90.Utility/Log/Log.h"
#include "90.Utility/Log/LogSink.h"
#include "Platform/Time/SteadyClock.h"

namespace tdl {

LogClock::LogClock(std::string label, float thresholdMs) : LogClock(std::move(label), tstring(), thresholdMs) {}

LogClock::LogClock(tstring label, float thresholdMs) : LogClock(std::string(), std::move(label), thresholdMs) {}

LogClock::LogClock(std::string narrowLabel, tstring wideLabel, float thresholdMs)
    : _narrowLabel(std::move(narrowLabel)),
      _wideLabel(std::move(wideLabel)),
      _thresholdMs(thresholdMs),
      _startNs(platform::SteadyNowNs()) {}

LogClock::LogClock(LabelMaker makeLabel, const void* context, float thresholdMs, std::int64_t* endNs)
    : _thresholdMs(thresholdMs),
      _startNs(platform::SteadyNowNs()),
      _makeLabel(makeLabel),
      _context(context),
      _endNs(endNs) {}

LogClock::~LogClock() {
    // Whole milliseconds, truncated: 2.9 ms counts as 2.
    const std::int64_t endNs = platform::SteadyNowNs();
    // Set before the early returns, so the caller gets the reading even when nothing is logged.
    if (_endNs) *_endNs = endNs;
    const auto elapsedMs = static_cast<float>((endNs - _startNs) / 1'000'000);
    // With a threshold of 3, a block of 2.9 ms is left out; with 0 none is too short.
    if (elapsedMs < _thresholdMs) return;
    // Only the log takes these lines: without a log manager they go nowhere.
    LogSink* log = LogSink::InstalledOrNull();
    if (!log) return;
    // A label maker wins over stored labels, and the wide label serves only when the narrow one is
    // empty.
    const tstring label = _makeLabel             ? _makeLabel(_context)
                          : _narrowLabel.empty() ? _wideLabel
                                                 : NHelper::utf8ToWide(_narrowLabel);
    log->Log(fmt::format(L"LogClockPassed: {}ms ({})", elapsedMs, label), LOG_INFO);
}

}  // namespace tdl
