#pragma once

#include <string>

namespace tdl::platform {

// Why the system refused a file operation, as the log tells the player: the words for the
// error number (errno) the failing call set, such as "permission denied" or "a symbolic link
// on its path loops"; "system error N" for one without words of its own. The same in every
// locale.
std::string FileErrorText(int error);

}  // namespace tdl::platform
