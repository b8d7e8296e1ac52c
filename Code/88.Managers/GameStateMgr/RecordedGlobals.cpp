/*
 * Compares the recorded globals with a live variable table, first by count, then by name.
 */
#include "88.Managers/GameStateMgr/RecordedGlobals.h"

#include <cstddef>

namespace tdl {

bool RecordedGlobals::Holds(const VNVarTable& vars) const {
    if (!_vars) return false;
    std::size_t globals = 0;
    for (const auto& entry : vars) {
        if (entry.second.range == VNVarRange::GLOBAL) ++globals;
    }
    // The loop below looks up held names only, so an added global shows just here: a, b held
    // against a, b, c gives 3 != 2.
    if (globals != _vars->size()) return false;
    for (const auto& [name, held] : *_vars) {
        const auto found = vars.find(name);
        // Values shared with the variables compare by address first.
        if (found == vars.end() || !(found->second == held) || found->second.created_at != held.created_at) {
            return false;
        }
    }
    return true;
}

}  // namespace tdl
