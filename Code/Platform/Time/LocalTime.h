#pragma once

#include <string>

namespace tdl::platform {

// The current local time formatted with strftime conventions ("%d-%m-%Y %H:%M:%S"), from
// the C library's view of the local time zone. A text longer than 79 bytes gives the empty
// text.
std::string FormatLocalTimeNow(const std::string& format);

}  // namespace tdl::platform
