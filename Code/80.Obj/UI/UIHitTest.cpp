/*
 * Answers where the pointer is and whether it lies over a visible pixel of a scaled texture.
 */
#include "80.Obj/UI/UIHitTest.h"

#include <cmath>

#include "80.Obj/00/SceneSide.h"
#include "88.Managers/ResourceMgrs/TextureMgr/Texture.h"

namespace tdl::UIHitTest {

CoreMath::Vector2<float> PointerPosition() { return SceneSide::Installed().PointerPosition(); }

bool OverOpaquePixel(Texture* texture, const CoreMath::Rect<float>& hit, const CoreMath::Vector2<float>& scale,
                     const CoreMath::Vector2<float>& pointer) {
    if (!texture) return false;
    // Undoes the drawing scale: with the left edge at 100 and a scale of 2, a pointer at 107 falls
    // on pixel column 3.
    const CoreMath::Vector2<int> pixel{static_cast<int>(std::trunc((pointer.x - hit.left) / scale.x)),
                                       static_cast<int>(std::trunc((pointer.y - hit.top) / scale.y))};
    const auto colour = texture->GetPixelColour(pixel);
    return colour && colour->a > 0;
}

}  // namespace tdl::UIHitTest
