/*
 * Checks which points a Rect contains and how large the overlap of two rectangles is. A rectangle
 * is given by x, y, width and height, where a negative size reaches back from its start. Point
 * tests cover int and float, and overlaps are asked for in both directions.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "90.Utility/Math/Rect.h"

namespace tdl::CoreMath {
namespace {

TEST(Rect, ContainsIsClosedBelowAndOpenAboveWhateverTheSign) {
    struct Case {
        const char* name;
        Rect<int> rect;
        int x, y;
        bool inside;
    };
    // A width of -10 from x = 10 covers 0 to 9: the lower end belongs to it, the upper does not.
    // In the last case 2147483600 + 100 exceeds the largest int, so the edge cannot be worked out
    // in int.
    const Case cases[] = {
        {"TopLeftCorner", {10, 10, 20, 20}, 10, 10, true},
        {"LastInsidePoint", {10, 10, 20, 20}, 29, 29, true},
        {"RightEdgeIsOutside", {10, 10, 20, 20}, 30, 10, false},
        {"BottomEdgeIsOutside", {10, 10, 20, 20}, 10, 30, false},
        {"NegativeWidthLowEnd", {10, 0, -10, 5}, 0, 0, true},
        {"NegativeWidthLastInside", {10, 0, -10, 5}, 9, 4, true},
        {"NegativeWidthLeftIsOpen", {10, 0, -10, 5}, 10, 0, false},
        {"NegativeHeight", {0, 10, 5, -10}, 2, 0, true},
        {"ZeroWidthContainsNothing", {10, 10, 0, 20}, 10, 10, false},
        {"FarOutEdgesDoNotOverflow", {2147483600, 0, 100, 1}, 2147483647, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.rect.contains(c.x, c.y), c.inside);
        EXPECT_EQ(c.rect.contains(Vector2<int>(c.x, c.y)), c.inside);
    }
}

TEST(Rect, FloatPointTestRefusesNotANumber) {
    const Rect<float> rect(0.f, 0.f, 1.f, 1.f);
    EXPECT_TRUE(rect.contains(0.5f, 0.999f));
    // Comparisons with NaN are false, so a test written as "not outside" would let this point in.
    EXPECT_FALSE(rect.contains(std::nanf(""), 0.5f));
    EXPECT_FALSE(rect.contains(0.5f, std::numeric_limits<float>::quiet_NaN()));
    EXPECT_EQ(Rect<float>(), Rect<float>(0, 0, 0, 0));
    EXPECT_EQ(Rect<int>(1, 2, 3, 4).bottom(), 6);
}

TEST(Rect, IntersectionSize) {
    struct Case {
        const char* name;
        Rect<int> a, b;
        std::optional<Vector2<int>> expected;
    };
    // The optional tells touching from apart: a shared edge gives width 0, a gap gives no value.
    // In Partial, x overlaps from 0 to 5 and y from 8 to 10, which gives 5 by 2.
    const Case cases[] = {
        {"SharedEdgeIsZeroWide", {0, 0, 10, 10}, {10, 0, 10, 10}, Vector2<int>(0, 10)},
        {"ApartGivesNothing", {0, 0, 10, 10}, {11, 0, 5, 5}, std::nullopt},
        {"Inside", {0, 0, 10, 10}, {2, 3, 4, 5}, Vector2<int>(4, 5)},
        {"ApartVertically", {0, 0, 10, 10}, {0, 20, 10, 10}, std::nullopt},
        {"Partial", {0, 0, 10, 10}, {-5, 8, 10, 10}, Vector2<int>(5, 2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.a.getIntersectionSize(c.b), c.expected);
        EXPECT_EQ(c.b.getIntersectionSize(c.a), c.expected);
    }
}

}  // namespace
}  // namespace tdl::CoreMath
