/*
 * Tests a claimed picture size against an optional side bound and an optional pixel bound,
 * multiplying in 64 bits.
 */
#include "Platform/Media/ImageLimits.h"

namespace tdl::platform {

bool ImageLimits::Allow(ImageSize size) const {
    if (maxSide > 0 && (size.width > maxSide || size.height > maxSide)) return false;
    const std::uint64_t pixels = static_cast<std::uint64_t>(size.width) * static_cast<std::uint64_t>(size.height);
    return maxPixels == 0 || pixels <= maxPixels;
}

}  // namespace tdl::platform
