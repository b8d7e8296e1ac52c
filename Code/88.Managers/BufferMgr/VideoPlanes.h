#pragma once

#include "90.Utility/Math/Vector2.h"

namespace tdl {

namespace platform::gl {
class Texture2D;
}

// A movie's picture as the GPU converts it: its size in pixels and its luma and two chroma
// planes (at half the size, rounded up), one 8-bit channel each, top row first.
struct VideoPlanes {
    CoreMath::Vector2<int> size;
    const platform::gl::Texture2D* y = nullptr;
    const platform::gl::Texture2D* cb = nullptr;
    const platform::gl::Texture2D* cr = nullptr;
};

}  // namespace tdl
