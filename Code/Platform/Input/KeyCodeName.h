#pragma once

#include <cstdint>
#include <string>

namespace tdl::platform {

// The platform's own name of a keyboard key code (UTF-8), as its key settings show it;
// empty for a code the platform does not know. Needs no window.
std::string KeyCodeName(std::int32_t keyCode);

}  // namespace tdl::platform
