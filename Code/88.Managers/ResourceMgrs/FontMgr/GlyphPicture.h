#pragma once

#include <cstdint>
#include <vector>

namespace tdl {

// A rendered glyph before it becomes a `Glyph`: its coverage with a transparent border of
// one pixel, and the metrics that place it, in pixels. The bearings are those of the glyph
// without its outline; an outlined glyph's bitmap reaches `outline` further each way.
struct GlyphPicture {
    static constexpr int kBorder = 1;

    std::vector<std::uint8_t> coverage;  // width × height, rows top first; empty without a bitmap
    int width = 0;                       // with the border
    int height = 0;
    float horiBearingX = 0;
    float horiBearingY = 0;  // up from the baseline
    float advance = 0;
    float vertBearingX = 0;  // from the column's middle
    float vertBearingY = 0;  // down from the top of the cell
    float vertAdvance = 0;
    float outline = 0;

    // Lays the glyph on its side, its top to the right, as vertical text turns a horizontal
    // glyph: its horizontal cell (the advance wide, the line's `ascender` to `descender`
    // high) becomes the vertical cell, its left side on top. The glyph then stands in
    // vertical text, and laid in a line it keeps that cell.
    void TurnClockwise(float ascender, float descender);
    // Moves the glyph to the diagonally opposite place of its cell, in both directions, as the
    // vertical forms of 、 and 。 sit top right where the horizontal ones sit bottom left.
    void MoveToOppositeCorner(float ascender, float descender);
};

}  // namespace tdl
