#include "80.Obj/00/ObjectInputHooks.h"

namespace tdl {

ObjectInputHooks& ObjectInputHooks::Installed() {
    // Never destroyed: objects destroyed at process exit may still ask.
    static auto* hooks = new ObjectInputHooks();
    return *hooks;
}

}  // namespace tdl
