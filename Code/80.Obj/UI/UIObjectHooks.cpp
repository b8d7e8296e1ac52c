#include "80.Obj/UI/UIObjectHooks.h"

namespace tdl {

UIObjectHooks& UIObjectHooks::Installed() {
    // Never destroyed: objects destroyed at process exit may still ask.
    static auto* hooks = new UIObjectHooks();
    return *hooks;
}

}  // namespace tdl
