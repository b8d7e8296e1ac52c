#pragma once

#include <memory>

#include "90.Utility/tstring.h"

namespace tdl {

class Texture;

// The pooled texture of a script's image name under "Images/"; none when it cannot be
// loaded (the texture manager logs why) or there is no texture manager.
std::shared_ptr<Texture> ShaderImage(const tstring& name);

}  // namespace tdl
