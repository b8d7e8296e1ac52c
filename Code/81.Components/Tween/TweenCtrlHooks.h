#pragma once

#include <cstdint>
#include <functional>

#include "88.Managers/TweenMgr/Tween/TweenInfo.h"

namespace tdl {

// What the tween component asks of the tween manager above it: stepping a tween, and the
// hand-over of a sync line's wait to a tween and back. The manager installs them when it
// is built; left empty a tween never advances and no parser waits for it.
struct TweenCtrlHooks {
    // One step of `step_ms`: 0 the tween runs on, 1 it ended, 2 it ended and its object is
    // to be destroyed.
    std::function<std::uint8_t(TweenInfo& tween, double step_ms)> execTween;
    // Records the parser parsing now as the tween's source; a sync line's parser then waits.
    std::function<void(TweenInfo& tween)> setSourceParser;
    // Lets the parser waiting for the sync tween read on; true when it released one.
    std::function<bool(TweenInfo& tween)> releaseSyncWait;
    // The fixed step's interval in milliseconds.
    std::function<double()> fixedLapseMs;

    // The process-wide hooks; core thread only.
    static TweenCtrlHooks& Installed();
};

}  // namespace tdl
