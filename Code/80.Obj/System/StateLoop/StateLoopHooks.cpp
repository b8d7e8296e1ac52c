#include "80.Obj/System/StateLoop/StateLoopHooks.h"

namespace tdl {

StateLoopHooks& StateLoopHooks::Installed() {
    // Never destroyed: objects destroyed at process exit may still ask.
    static auto* hooks = new StateLoopHooks();
    return *hooks;
}

}  // namespace tdl
