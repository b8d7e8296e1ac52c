#pragma once

#include <algorithm>
#include <concepts>
#include <cstdint>
#include <optional>
#include <type_traits>

#include "90.Utility/Math/Vector2.h"

namespace tdl::CoreMath {

// An axis-aligned rectangle: integer for glyph bounds and collision boxes, float for touch
// areas, hit tests and texture regions. Width and height may be negative: the rectangle
// then reaches from left + width up to left (and from top + height up to top).
template <class T>
struct Rect {
    T left{};
    T top{};
    T width{};
    T height{};

    constexpr Rect() = default;
    constexpr Rect(T left_, T top_, T width_, T height_) : left(left_), top(top_), width(width_), height(height_) {}

    constexpr T bottom() const { return static_cast<T>(Wide(top) + height); }

    // Closed at the lower edge and open at the upper edge on both axes, whichever sign the
    // size has, so rectangles that tile a plane never share a point. A rectangle without
    // width or height contains nothing; a coordinate that is not a number is never inside.
    constexpr bool contains(T x, T y) const {
        const Wide right = Wide(left) + width;
        const Wide bottomEdge = Wide(top) + height;
        return std::min<Wide>(left, right) <= x && x < std::max<Wide>(left, right) &&
               std::min<Wide>(top, bottomEdge) <= y && y < std::max<Wide>(top, bottomEdge);
    }
    constexpr bool contains(const Vector2<T>& point) const { return contains(point.x, point.y); }

    // The width and height of the overlap with `other`, or nothing when they do not overlap.
    // Rectangles that only share an edge overlap with size 0 on that axis. Sizes are taken
    // as they are, so both rectangles should have non-negative sizes.
    constexpr std::optional<Vector2<int>> getIntersectionSize(const Rect& other) const requires std::same_as<T, int> {
        const Wide width_ =
            std::min(Wide(left) + width, Wide(other.left) + other.width) - std::max<Wide>(left, other.left);
        const Wide height_ =
            std::min(Wide(top) + height, Wide(other.top) + other.height) - std::max<Wide>(top, other.top);
        if (width_ < 0 || height_ < 0) return std::nullopt;
        return Vector2<int>(static_cast<int>(width_), static_cast<int>(height_));
    }

    friend constexpr bool operator==(const Rect&, const Rect&) = default;

private:
    // Edges are summed in a wider type so that far-out integer rectangles do not overflow.
    using Wide = std::conditional_t<std::is_integral_v<T>, std::int64_t, T>;
};

}  // namespace tdl::CoreMath
