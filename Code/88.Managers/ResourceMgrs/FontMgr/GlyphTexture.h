#pragma once

#include "88.Managers/ResourceMgrs/FontMgr/GlyphAtlas.h"
#include "90.Utility/Math/Rect.h"
#include "90.Utility/Math/Vector2.h"

namespace tdl {

namespace platform {
class Image;
namespace gl {
class Texture2D;
}
}  // namespace platform

// A glyph's picture, its bitmap with a transparent border of one pixel, where it lies in its
// font's atlas. Valid as long as the atlas, which the font keeps.
class GlyphTexture {
public:
    GlyphTexture(GlyphAtlas& atlas, const GlyphAtlas::Place& place) : _atlas(&atlas), _place(place) {}

    // The picture's size: the bitmap's plus 2 each way.
    CoreMath::Vector2<int> getTextureSize() const { return {_place.texels.width, _place.texels.height}; }
    // The picture (one channel, top row first) until its page is first drawn; null since.
    const platform::Image* GetImageData() const { return _atlas->Waiting(_place); }
    // The texture of the picture's page, made or brought up to date first; null when it
    // cannot be made. Core thread.
    const platform::gl::Texture2D* getTextureToRender() const { return _atlas->PageTexture(_place.page); }
    // Whether both pictures lie on the same page of the same atlas.
    bool SharesPageWith(const GlyphTexture& other) const {
        return _atlas == other._atlas && _place.page == other._place.page;
    }
    // The picture's rectangle in its page's texture coordinates, top row at `top`.
    CoreMath::Rect<float> PageUv() const;

private:
    GlyphAtlas* _atlas;
    GlyphAtlas::Place _place;
};

}  // namespace tdl
