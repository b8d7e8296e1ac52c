#pragma once

namespace tdl {

// Puts the camera, the key triggers of the current screen space, the collision checks and a
// fixed list of settings back to their defaults at the current line; always true.
bool ResetToDefaultSystemState();

}  // namespace tdl
