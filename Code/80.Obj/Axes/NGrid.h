#pragma once

#include "80.Obj/Axes/NLineSet.h"

namespace tdl {

// The ground grid: grey lines in the plane y = 0, 100 apart from -10000 to 9900, first
// those along x, then those along z.
class NGrid : public NLineSet {
public:
    NGrid();
};

}  // namespace tdl
