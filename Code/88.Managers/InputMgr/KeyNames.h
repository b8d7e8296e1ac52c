#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "00.Core/InputReport.h"
#include "90.Utility/tstring.h"

namespace tdl {

// The engine's key names and the platform key codes behind them.

// The mouse's names in the order of the engine's own button codes: "l.click", "r.click",
// "wheel.up", "wheel.down", "wheel.click".
const std::vector<tstring>& MouseKeyNames();
// Every platform key code that has an engine key name, with that name; of two codes with one
// name (a main-block key and its keypad twin) the main block's comes first.
const std::vector<std::pair<std::int32_t, tstring>>& NamedKeyCodes();
// What a host reports when the engine key `name` goes down or up: a mouse name by itself, a
// keyboard key by its platform key code (the main block's). None for a name that is no key.
std::optional<InputReport> KeyReport(const tstring& name, bool released);

}  // namespace tdl
