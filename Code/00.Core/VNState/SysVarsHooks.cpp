#include "00.Core/VNState/SysVarsHooks.h"

namespace tdl {

SysVarsHooks& SysVarsHooks::Installed() {
    // Never destroyed: a save may still run while other statics go at process exit.
    static auto* hooks = new SysVarsHooks();
    return *hooks;
}

}  // namespace tdl
