/*
 * Counts line macros in the game's settings; numbers start at 1, so 0 can stand for none.
 */
#include "00.Core/VNState/LineMacroOrder.h"

#include "00.Core/CoreHelper.h"
#include "00.Core/VNState/SysVars.h"

namespace tdl {

std::uint64_t LineMacroOrder::Latest() {
    const SysVars* sys = CoreHelper::SysVarsIfAny();
    return sys ? sys->latest_line_macro : 0;
}

std::uint64_t LineMacroOrder::Next() {
    SysVars* sys = CoreHelper::SysVarsIfAny();
    return sys ? ++sys->latest_line_macro : 0;
}

}  // namespace tdl
