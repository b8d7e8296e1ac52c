/*
 * Holds the one process-wide set of backlog hooks, empty at first.
 */
#include "80.Obj/Text/Backlog/BacklogHooks.h"

namespace tdl {

BacklogHooks& BacklogHooks::Installed() {
    static BacklogHooks hooks;
    return hooks;
}

}  // namespace tdl
