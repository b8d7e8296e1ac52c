#pragma once

#include "80.Obj/Axes/NLineSet.h"

namespace tdl {

// The three coordinate axes, 10000 long each way from the origin: each negative half in
// its pure colour (x red, y green, z blue), each positive half in the pale one.
class NAxes : public NLineSet {
public:
    NAxes();
};

}  // namespace tdl
