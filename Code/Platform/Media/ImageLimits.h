#pragma once

#include <cstdint>

namespace tdl::platform {

// The size a picture file's header claims, in pixels.
struct ImageSize {
    int width = 0;
    int height = 0;
};

// The largest pictures a caller takes. A file's header names its size in a few bytes, and
// decoding what it claims can take gigabytes: a picture beyond these bounds is refused from
// its header alone. 0 leaves a bound out.
struct ImageLimits {
    int maxSide = 0;              // the widest and the tallest a picture may be
    std::uint64_t maxPixels = 0;  // width × height

    bool Allow(ImageSize size) const;
};

}  // namespace tdl::platform
