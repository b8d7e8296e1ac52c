#pragma once

#include "80.Obj/00/NState_Abstract.h"
#include "80.Obj/00/StateObj.h"

namespace tdl {

// The root's state: the node of every top-level object, and the mark that it can never
// be destroyed. It has no transform, colour or play state, so it ends the ancestor chains.
class sRoot : public NState_Abstract {
public:
    sRoot();
};

// The scene root "vn_root": alive at every line, never destroyed, buried or rolled back.
class NRoot : public StateObj<sRoot> {
public:
    NRoot();
};

}  // namespace tdl
