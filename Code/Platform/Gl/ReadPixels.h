#pragma once

#include <cstdint>
#include <vector>

#include "Platform/Gl/RenderTarget.h"

namespace tdl::platform::gl {

// Pixels of a render target as 8-bit RGBA, top row first (the way images are viewed and
// saved, where GL counts rows from the bottom).
struct RgbaPixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> bytes;  // width * height * 4

    const std::uint8_t* At(int x, int y) const { return bytes.data() + (static_cast<std::size_t>(y) * width + x) * 4; }
};

// Swaps the first row with the last, the second with the one before the last, and so on.
void FlipRows(std::vector<std::uint8_t>& bytes, std::size_t rowBytes, int height);

// Reads the whole target; needs its context current.
RgbaPixels ReadPixels(const RenderTarget& target);

}  // namespace tdl::platform::gl
