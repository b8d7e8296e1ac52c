#pragma once

#include <memory>

#include "90.Utility/Math/Rect.h"
#include "90.Utility/Math/Vector2.h"

namespace tdl {

class Texture;

// What a renderer draws of an object's picture: the texture, the part of it shown (texture
// coordinates) and the size in pixels it is drawn at.
struct TextureInfo {
    std::shared_ptr<Texture> texture;
    CoreMath::Rect<float> texture_region;
    CoreMath::Vector2<int> render_size;
};

}  // namespace tdl
