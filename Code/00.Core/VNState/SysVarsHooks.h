#pragma once

#include <functional>

namespace tdl {

// What saving the system variables asks of the layers above the records: the core installs
// it at start-up. A part left empty does nothing, as an engine without a command layer would.
struct SysVarsHooks {
    // Runs the saveGlobalVars command with an empty line, its result ignored: in play mode
    // the global document's variables are written anew.
    std::function<void()> saveGlobalVars;

    // The process-wide hooks; core thread only.
    static SysVarsHooks& Installed();
};

}  // namespace tdl
