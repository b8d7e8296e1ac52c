#pragma once

#include <vector>

#include "90.Utility/tstring.h"

// NHelper checks of script variables.
namespace tdl::NHelper {

// Whether every name is a user variable of the current story state (at the current line)
// whose value is a number, or a string. True for an empty list. A variable without a value
// is a failed check and answers false.
bool CheckVarsAreNumbers(const std::vector<tstring>& names);
bool CheckVarsAreStrings(const std::vector<tstring>& names);

}  // namespace tdl::NHelper
