#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "90.Utility/Math/Rect.h"
#include "Platform/Media/Image.h"

namespace tdl {

namespace platform::gl {
class Texture2D;
}

// A font's glyph pictures packed side by side on pages of one-channel texels, 1024 × 1024
// (larger where a picture does not fit one). Pictures go in shelves of similar
// height, with a texel between neighbours that stays transparent, so that a filtered
// picture samples nothing of the next one. A picture waits in memory until its page is next
// asked for its texture; the page's texture is made then, as other pictures upload at their
// first draw. Pictures stay as long as the atlas. Core thread only.
class GlyphAtlas {
public:
    static constexpr int kPageSize = 1024;

    // Where a picture lies: the page and the rectangle of texels.
    struct Place {
        std::size_t page = 0;
        CoreMath::Rect<int> texels;
    };

    GlyphAtlas();
    ~GlyphAtlas();
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    // Takes the picture (one channel, first row at the top of its place) and finds it room.
    Place Add(platform::Image picture);
    // The picture at the place while it waits for its page's texture; null once uploaded.
    const platform::Image* Waiting(const Place& place) const;
    // The page's texture with every picture added so far on it, made first when needed and
    // filtered as textures are by default; null, logged, when it cannot be made.
    const platform::gl::Texture2D* PageTexture(std::size_t page);
    CoreMath::Vector2<int> PageSize(std::size_t page) const;

private:
    struct Page;

    std::vector<std::unique_ptr<Page>> _pages;
};

}  // namespace tdl
