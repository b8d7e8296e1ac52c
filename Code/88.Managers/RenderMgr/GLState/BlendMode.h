#pragma once

#include <cstdint>
#include <iosfwd>

namespace tdl {

// The OpenGL enumeration values a blend mode is made of, kept here so that the object
// model names them without a GL header.
namespace GlBlend {
inline constexpr std::int32_t ZERO = 0;
inline constexpr std::int32_t ONE = 1;
inline constexpr std::int32_t SRC_ALPHA = 770;
inline constexpr std::int32_t ONE_MINUS_SRC_ALPHA = 771;
inline constexpr std::int32_t DST_COLOR = 774;
inline constexpr std::int32_t FUNC_ADD = 32774;
}  // namespace GlBlend

// The six OpenGL blend values an object is drawn with, each a GL enumeration value. The
// field names are also the save keys.
struct BlendMode {
    std::int32_t rgbSrcFactor = GlBlend::SRC_ALPHA;
    std::int32_t rgbDstFactor = GlBlend::ONE_MINUS_SRC_ALPHA;
    std::int32_t rgbEquation = GlBlend::FUNC_ADD;
    std::int32_t alphaSrcFactor = GlBlend::ONE;
    std::int32_t alphaDstFactor = GlBlend::ONE_MINUS_SRC_ALPHA;
    std::int32_t alphaEquation = GlBlend::FUNC_ADD;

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

// The six values in field order, for test failures.
void PrintTo(const BlendMode& mode, std::ostream* os);

inline constexpr BlendMode BlendAlpha{GlBlend::SRC_ALPHA, GlBlend::ONE_MINUS_SRC_ALPHA, GlBlend::FUNC_ADD,
                                      GlBlend::ONE,       GlBlend::ONE_MINUS_SRC_ALPHA, GlBlend::FUNC_ADD};
inline constexpr BlendMode BlendAdd{GlBlend::SRC_ALPHA, GlBlend::ONE, GlBlend::FUNC_ADD,
                                    GlBlend::ONE,       GlBlend::ONE, GlBlend::FUNC_ADD};
inline constexpr BlendMode BlendMultiply{GlBlend::DST_COLOR, GlBlend::ZERO, GlBlend::FUNC_ADD};
inline constexpr BlendMode BlendNone{GlBlend::ONE, GlBlend::ZERO, GlBlend::FUNC_ADD};

}  // namespace tdl
