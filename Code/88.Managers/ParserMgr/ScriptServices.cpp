#include "88.Managers/ParserMgr/ScriptServices.h"
#include "Platform/Memory/ProcessState.h"

namespace tdl {

ScriptServices& ScriptServices::Installed() {
    // Held by the process state: parsers destroyed at process exit may still save their
    // tracker.
    return platform::ProcessState::Get<ScriptServices>();
}

}  // namespace tdl
