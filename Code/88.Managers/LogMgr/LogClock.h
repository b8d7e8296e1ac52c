#pragma once

#include <cstdint>
#include <string>

#include "90.Utility/tstring.h"

namespace tdl {

// Times the block it is declared in and logs "LogClockPassed: {}ms ({})" when the block
// ends, if it took at least `thresholdMs` whole milliseconds and a log manager takes it.
// It logs through the log sink, so that objects time their slow steps too.
class LogClock {
public:
    LogClock(std::string label, float thresholdMs);
    LogClock(tstring label, float thresholdMs);
    LogClock(std::string narrowLabel, tstring wideLabel, float thresholdMs);
    // The label is made by `makeLabel(context)` only when the block is logged: for blocks
    // that run on every line. `endNs`, when given, receives the reading that ends the
    // block, for a caller that needs the time right after it.
    using LabelMaker = tstring (*)(const void* context);
    LogClock(LabelMaker makeLabel, const void* context, float thresholdMs, std::int64_t* endNs = nullptr);
    ~LogClock();
    LogClock(const LogClock&) = delete;
    LogClock& operator=(const LogClock&) = delete;

private:
    std::string _narrowLabel;
    tstring _wideLabel;
    float _thresholdMs;
    std::int64_t _startNs;
    LabelMaker _makeLabel = nullptr;
    const void* _context = nullptr;
    std::int64_t* _endNs = nullptr;
};

}  // namespace tdl
