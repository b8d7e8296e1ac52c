#include "90.Utility/ScriptSide/ScriptSide.h"

#include <atomic>
#include <cstdlib>

#include "90.Utility/Check/FailedCheck.h"
#include "Platform/Memory/ProcessState.h"

namespace tdl {

namespace {

// Held by the process state, so that a reset leaves no side of an earlier engine behind.
// Atomic: paths may be completed on threads other than the core's.
struct InstalledScriptSide {
    std::atomic<ScriptSide*> side{nullptr};
};

}  // namespace

void ScriptSide::Install(ScriptSide& side) { platform::ProcessState::Get<InstalledScriptSide>().side.store(&side); }

ScriptSide& ScriptSide::Installed() {
    ScriptSide* side = platform::ProcessState::Get<InstalledScriptSide>().side.load();
    if (!TDL_CHECK_INFO(side != nullptr, "nothing installed the script side")) std::abort();
    return *side;
}

}  // namespace tdl
