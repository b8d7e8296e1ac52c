/*
 * Divides the picture's texel rectangle by its own page's size, since pages can exceed 1024: left
 * 256 on a 1024-wide page gives 0.25.
 */
#include "88.Managers/ResourceMgrs/FontMgr/GlyphTexture.h"

namespace tdl {

CoreMath::Rect<float> GlyphTexture::PageUv() const {
    const auto page = _atlas->PageSize(_place.page);
    const auto width = static_cast<float>(page.x);
    const auto height = static_cast<float>(page.y);
    const CoreMath::Rect<int>& texels = _place.texels;
    return {static_cast<float>(texels.left) / width, static_cast<float>(texels.top) / height,
            static_cast<float>(texels.width) / width, static_cast<float>(texels.height) / height};
}

}  // namespace tdl
