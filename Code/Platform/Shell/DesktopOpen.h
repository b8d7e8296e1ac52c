#pragma once

#include <string>
#include <vector>

namespace tdl::platform {

// Hands an address or a file to the desktop's opener (xdg-open) as its one argument: no
// shell reads it, so quotes, ';', '$( )' and blanks reach the opener as they are. Standard
// input is /dev/null. The opener runs on its own and may wait for the program it starts;
// ReapDesktopOpens collects it later. False when it could not be started (no opener).
bool OpenWithDesktop(const std::string& target);

// Collects, without waiting, the openers that have ended since the last call; answers the
// targets of those that ended in failure.
std::vector<std::string> ReapDesktopOpens();

}  // namespace tdl::platform
