#pragma once

#include "90.Utility/Math/Rect.h"
#include "90.Utility/Math/Vector2.h"

namespace tdl {

class Texture;

// What the hit tests of buttons and trackbars share.
namespace UIHitTest {

// The pointer in game coordinates; the origin without an input manager.
CoreMath::Vector2<float> PointerPosition();
// Whether the texture pixel under the pointer has an alpha above 0: `hit` is the rectangle
// the whole texture is drawn into at `scale`. False without a texture or outside it.
bool OverOpaquePixel(Texture* texture, const CoreMath::Rect<float>& hit, const CoreMath::Vector2<float>& scale,
                     const CoreMath::Vector2<float>& pointer);

}  // namespace UIHitTest

}  // namespace tdl
