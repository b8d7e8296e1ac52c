#pragma once

#include <string>

namespace tdl {

// The engine's text type: names, paths, script text and log texts. wchar_t is 32 bits on
// Linux, so a tstring holds one Unicode code point per element; files and libraries see
// UTF-8, converted at the boundary.
using tstring = std::wstring;

}  // namespace tdl
