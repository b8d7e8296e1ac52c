#pragma once

#include <regex>
#include <vector>

#include "90.Utility/tstring.h"

namespace tdl::NHelper {

// The non-empty parts of `text` between the matches of `separator`, in order.
std::vector<tstring> regexSplit(const tstring& text, const std::wregex& separator);

}  // namespace tdl::NHelper
