#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <vector>

#include "00.Core/InputReport.h"

namespace tdl {

// The input of a host without a player: reports queued for coming pumps of its event loop,
// and the keys and buttons they leave held. A key or button is held from its pressing report
// until its releasing one, as the platform would see it.
class ScriptedInput {
public:
    using Sink = std::function<void(const InputReport&)>;

    // Queues a report for the pump `pumpsFromNow` pumps on (0: the next pump).
    void Queue(const InputReport& report, int pumpsFromNow = 0);
    // Hands the reports due at this pump to `sink` in the order they were queued.
    void Pump(const Sink& sink);

    bool IsKeyCodeDown(std::int32_t keyCode) const { return _heldKeys.contains(keyCode); }
    // The held buttons as MouseButtonBit bits.
    std::uint32_t MouseButtonMask() const { return _heldButtons; }
    // Everything held is let go without a report, as when the window loses the focus.
    void LoseFocus();

private:
    void Hold(const InputReport& report);

    int _pumps = 0;
    std::map<int, std::vector<InputReport>> _due;  // by pump number
    std::set<std::int32_t> _heldKeys;
    std::uint32_t _heldButtons = 0;
};

}  // namespace tdl
