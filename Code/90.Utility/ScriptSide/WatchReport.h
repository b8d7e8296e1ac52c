#pragma once

#include <vector>

#include "90.Utility/tstring.h"

namespace tdl {

// What an expression an object evaluates again and again (each frame, each fixed step) said
// at its last evaluation. Its faults are said once, not at every evaluation: a failure until
// the expression gives a value again, the warning of a missing variable until the variable
// exists. The object keeps it between evaluations; a new one says everything.
struct WatchReport {
    bool failed = false;
    // The names the last evaluation found no variable for.
    std::vector<tstring> missing;
};

}  // namespace tdl
