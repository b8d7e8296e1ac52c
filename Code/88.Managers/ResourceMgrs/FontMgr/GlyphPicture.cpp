#include "88.Managers/ResourceMgrs/FontMgr/GlyphPicture.h"

#include <cstddef>
#include <utility>

namespace tdl {

namespace {

// The bitmap's box without its border, from the bearings of the glyph without its outline.
struct Box {
    float left;        // horizontal: from the pen
    float top;         // horizontal: up from the baseline
    float columnLeft;  // vertical: from the column's middle
    float cellTop;     // vertical: down from the top of the cell
    float width;
    float height;
};

Box BoxOf(const GlyphPicture& glyph) {
    const float outline = glyph.outline;
    return {glyph.horiBearingX - outline,
            glyph.horiBearingY + outline,
            glyph.vertBearingX - outline,
            glyph.vertBearingY - outline,
            static_cast<float>(glyph.width - 2 * GlyphPicture::kBorder),
            static_cast<float>(glyph.height - 2 * GlyphPicture::kBorder)};
}

void PlaceAt(GlyphPicture& glyph, const Box& box) {
    const float outline = glyph.outline;
    glyph.horiBearingX = box.left + outline;
    glyph.horiBearingY = box.top - outline;
    glyph.vertBearingX = box.columnLeft + outline;
    glyph.vertBearingY = box.cellTop + outline;
}

}  // namespace

void GlyphPicture::TurnClockwise(float ascender, float descender) {
    const float cell = ascender - descender;
    if (!coverage.empty()) {
        const Box box = BoxOf(*this);
        Box turned{};
        // The cell's left side becomes its top, and its top (the ascender) its right side.
        turned.cellTop = box.left;
        turned.columnLeft = box.top - box.height - (ascender + descender) / 2;
        turned.left = turned.columnLeft + cell / 2;
        turned.top = ascender - turned.cellTop;
        std::vector<std::uint8_t> pixels(coverage.size());
        // The new row y, column x shows the old column y, row height - 1 - x.
        for (int y = 0; y < width; ++y) {
            for (int x = 0; x < height; ++x) {
                pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(height) + static_cast<std::size_t>(x)] =
                    coverage[static_cast<std::size_t>(height - 1 - x) * static_cast<std::size_t>(width) +
                             static_cast<std::size_t>(y)];
            }
        }
        coverage = std::move(pixels);
        std::swap(width, height);
        PlaceAt(*this, turned);
    }
    vertAdvance = advance;
    advance = cell;
}

void GlyphPicture::MoveToOppositeCorner(float ascender, float descender) {
    if (coverage.empty()) return;
    const Box box = BoxOf(*this);
    Box moved = box;
    // What lay a distance from one side of the cell lies as far from the other.
    moved.left = advance - box.left - box.width;
    moved.top = ascender + descender - (box.top - box.height);
    moved.columnLeft = -box.columnLeft - box.width;
    moved.cellTop = vertAdvance - box.cellTop - box.height;
    PlaceAt(*this, moved);
}

}  // namespace tdl
