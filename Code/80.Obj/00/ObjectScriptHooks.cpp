#include "80.Obj/00/ObjectScriptHooks.h"

namespace tdl {

ObjectScriptHooks& ObjectScriptHooks::Installed() {
    // Never destroyed: objects destroyed at process exit may still run their lines.
    static auto* hooks = new ObjectScriptHooks();
    return *hooks;
}

}  // namespace tdl
