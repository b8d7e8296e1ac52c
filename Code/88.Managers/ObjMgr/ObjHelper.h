#pragma once

#include "80.Obj/00/NType.h"
#include "90.Utility/tstring.h"

namespace tdl {

// The built-in name of an object kind ("cg", "sysCamera", ...), as logs show it; an
// unknown value fails a check and answers "undefined".
tstring ntype2str(const NType& type);

}  // namespace tdl
