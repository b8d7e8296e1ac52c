#include "88.Managers/ParserMgr/ScriptServices.h"

namespace tdl {

ScriptServices& ScriptServices::Installed() {
    // Never destroyed: parsers destroyed at process exit may still save their tracker.
    static auto* services = new ScriptServices();
    return *services;
}

}  // namespace tdl
