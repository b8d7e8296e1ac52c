/*
 * Copies SDL's key name into a string the caller owns.
 */
#include "Platform/Input/KeyCodeName.h"

#include <SDL.h>

namespace tdl::platform {

std::string KeyCodeName(std::int32_t keyCode) { return SDL_GetKeyName(static_cast<SDL_Keycode>(keyCode)); }

}  // namespace tdl::platform
