/*
 * Holds the single hook set, created empty on first use.
 */
#include "80.Obj/00/ObjectSceneHooks.h"

namespace tdl {

ObjectSceneHooks& ObjectSceneHooks::Installed() {
    static ObjectSceneHooks hooks;
    return hooks;
}

}  // namespace tdl
