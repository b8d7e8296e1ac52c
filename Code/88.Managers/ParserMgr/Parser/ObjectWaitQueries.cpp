#include "88.Managers/ParserMgr/Parser/ObjectWaitQueries.h"
#include "Platform/Memory/ProcessState.h"

namespace tdl {

ObjectWaitQueries& ObjectWaitQueries::Installed() {
    // Held by the process state: parsers destroyed at process exit may still be stepped
    // before.
    return platform::ProcessState::Get<ObjectWaitQueries>();
}

}  // namespace tdl
