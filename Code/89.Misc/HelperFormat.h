#pragma once

#include "90.Utility/tstring.h"

namespace tdl::NHelper {

// A script's name pattern (a {fmt} format) with one integer. The pattern itself, after the
// error "could not format: '{}'", when it is no valid format or its result would be longer
// than a file name can be; a huge width never allocates.
tstring formatWithNumber(const tstring& pattern, int value);

}  // namespace tdl::NHelper
