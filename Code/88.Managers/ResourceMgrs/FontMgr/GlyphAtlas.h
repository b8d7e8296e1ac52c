#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "88.Managers/ResourceMgrs/FontMgr/GlyphMemory.h"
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
// first draw. Pictures stay as long as the atlas, and the pages they open stay within a
// budget of the font's and within what the glyphs of all fonts may hold together (counted
// in `total` until the atlas goes). Core thread only.
class GlyphAtlas {
public:
    static constexpr int kPageSize = 1024;
    // What the pages of one font may take in all, in texels (one byte each): a font whose
    // glyphs are each within bounds at the largest sizes would otherwise fill the memory
    // with a few lines of text. A hundred glyphs of the largest size fit, and thousands of
    // the sizes text is read at.
    static constexpr std::size_t kDefaultBudgetTexels = std::size_t{128} << 20;

    // Where a picture lies: the page and the rectangle of texels.
    struct Place {
        std::size_t page = 0;
        CoreMath::Rect<int> texels;
    };

    explicit GlyphAtlas(std::size_t budgetTexels = kDefaultBudgetTexels,
                        std::shared_ptr<GlyphMemory> total = GlyphMemory::Shared());
    ~GlyphAtlas();
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    // Whether a picture of that size finds room: on a page with room left for it, or on a new
    // page the budget still holds.
    bool Admits(int width, int height) const;
    // Whether the font's own budget would admit it: where Admits refuses a picture this
    // admits, the glyphs of all fonts hold what they may.
    bool FontBudgetAdmits(int width, int height) const;
    // Takes the picture (one channel, first row at the top of its place) and finds it room;
    // nothing when the budget does not admit it.
    std::optional<Place> Add(platform::Image picture);
    // The picture at the place while it waits for its page's texture; null once uploaded.
    const platform::Image* Waiting(const Place& place) const;
    // The page's texture with every picture added so far on it, made first when needed and
    // filtered as textures are by default; null, logged, when it cannot be made.
    const platform::gl::Texture2D* PageTexture(std::size_t page);
    CoreMath::Vector2<int> PageSize(std::size_t page) const;
    // The texels of every page so far: what the pictures take, as textures once drawn.
    std::size_t HeldTexels() const { return _heldTexels; }
    std::size_t BudgetTexels() const { return _budgetTexels; }
    const GlyphMemory& Total() const { return *_total; }
    GlyphMemory& Total() { return *_total; }

private:
    struct Page;

    // The texels of the page a picture of that size would open; none when a page has room.
    std::optional<std::size_t> NewPageTexels(int width, int height) const;

    std::size_t _budgetTexels;
    std::size_t _heldTexels = 0;
    std::shared_ptr<GlyphMemory> _total;
    std::vector<std::unique_ptr<Page>> _pages;
};

}  // namespace tdl
