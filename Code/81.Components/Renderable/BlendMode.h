#pragma once

#include <cstdint>

namespace tdl {

// The six OpenGL blend values an object is drawn with, each a GL enumeration value. The
// field names are also the save keys.
struct BlendMode {
    std::int32_t rgbSrcFactor = 770;     // SRC_ALPHA
    std::int32_t rgbDstFactor = 771;     // ONE_MINUS_SRC_ALPHA
    std::int32_t rgbEquation = 32774;    // FUNC_ADD
    std::int32_t alphaSrcFactor = 1;     // ONE
    std::int32_t alphaDstFactor = 771;   // ONE_MINUS_SRC_ALPHA
    std::int32_t alphaEquation = 32774;  // FUNC_ADD

    constexpr BlendMode() = default;
    constexpr BlendMode(std::int32_t rgbSrc, std::int32_t rgbDst, std::int32_t rgbEq, std::int32_t alphaSrc,
                        std::int32_t alphaDst, std::int32_t alphaEq)
        : rgbSrcFactor(rgbSrc),
          rgbDstFactor(rgbDst),
          rgbEquation(rgbEq),
          alphaSrcFactor(alphaSrc),
          alphaDstFactor(alphaDst),
          alphaEquation(alphaEq) {}
    // The same factors and equation for colour and alpha.
    constexpr BlendMode(std::int32_t src, std::int32_t dst, std::int32_t equation)
        : BlendMode(src, dst, equation, src, dst, equation) {}

    friend constexpr bool operator==(const BlendMode&, const BlendMode&) = default;
};

inline constexpr BlendMode BlendAlpha{770, 771, 32774, 1, 771, 32774};
inline constexpr BlendMode BlendAdd{770, 1, 32774, 1, 1, 32774};
inline constexpr BlendMode BlendMultiply{774, 0, 32774};
inline constexpr BlendMode BlendNone{1, 0, 32774};

}  // namespace tdl
