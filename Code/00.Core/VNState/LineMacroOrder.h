#pragma once

#include <cstdint>

namespace tdl {

// The order in which the running game defines its line macros: each takes the next number
// (SysVars::MacroInfo::order). A command line kept to run later (by a timer, a checker, a
// button, a key, an event, a collision check, ...) notes the latest number when it is kept:
// the line macros up to it rewrote it with the line that kept it, and those defined after it
// rewrite it whole when it runs. The count belongs to the game's settings (SysVars), so a save,
// a load and a rollback carry it with the macros and the kept lines.
class LineMacroOrder {
public:
    // The number of the latest line macro; 0 before any, and without settings.
    static std::uint64_t Latest();
    // The number of a line macro defined now: one past the latest.
    static std::uint64_t Next();
};

}  // namespace tdl
