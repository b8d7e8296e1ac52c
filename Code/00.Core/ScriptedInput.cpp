/*
 * Plays queued input back by pump number. Queue files a report under the pump it is due at; Pump
 * takes that batch out, updates what is held and passes each report on.
 */
#include "00.Core/ScriptedInput.h"

namespace tdl {

namespace {

std::uint32_t ButtonBit(const tstring& keyName) {
    if (keyName == L"l.click") return kMouseButtonLeft;
    if (keyName == L"r.click") return kMouseButtonRight;
    if (keyName == L"wheel.click") return kMouseButtonMiddle;
    return 0;  // wheel steps are never held
}

}  // namespace

void ScriptedInput::Queue(const InputReport& report, int pumpsFromNow) {
    // A pump that has passed does not come again, so a negative delay counts as 0. With _pumps at
    // 5, a delay of 2 files under 7, which the third Pump from now takes.
    _due[_pumps + (pumpsFromNow < 0 ? 0 : pumpsFromNow)].push_back(report);
}

void ScriptedInput::Pump(const Sink& sink) {
    const auto found = _due.find(_pumps++);
    if (found == _due.end()) return;
    // The batch leaves the map before the sink runs, so a sink may call Queue; _pumps has already
    // advanced, so a delay of 0 then means the next pump.
    const std::vector<InputReport> reports = std::move(found->second);
    _due.erase(found);
    for (const InputReport& report : reports) {
        // Held state changes first, so a sink asking IsKeyCodeDown sees this report applied.
        Hold(report);
        if (sink) sink(report);
    }
}

void ScriptedInput::LoseFocus() {
    _heldKeys.clear();
    _heldButtons = 0;
}

void ScriptedInput::Hold(const InputReport& report) {
    switch (report.kind) {
        case InputReport::Kind::platformKey:
            if (report.released) {
                _heldKeys.erase(report.keyCode);
            } else {
                _heldKeys.insert(report.keyCode);
            }
            break;
        case InputReport::Kind::engineKey:
            if (report.released) {
                _heldButtons &= ~ButtonBit(report.keyName);
            } else {
                _heldButtons |= ButtonBit(report.keyName);
            }
            break;
        default: break;
    }
}

}  // namespace tdl
