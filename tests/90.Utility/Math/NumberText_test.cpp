/*
 * Checks number reading against the rules of strtod and number printing against printf's %g.
 * ParseNumberPrefix returns the value of the longest number at the start of a text and, if asked,
 * how many characters it used. FormatGeneral takes a value and a count of significant digits. Its
 * results are compared with fixed texts and, for whole numbers, with snprintf itself.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

#include "90.Utility/Math/NumberText.h"

namespace tdl::CoreMath {
namespace {

TEST(NumberText, ReadsLikeStrtodInTheCLocale) {
    struct Case {
        const char* name;
        const char* text;
        double value;
        std::size_t used;
    };
    // The count includes leading blanks and the sign, so " \t+3" uses 4. Without a number it is 0,
    // while "0xg" still yields the single zero. Numbers too small for a double become 0 but are
    // used up completely.
    const Case cases[] = {
        {"Plain", "12.5", 12.5, 4},
        {"LeadingBlanksAndPlus", " \t+3", 3, 4},
        {"Exponent", "-1e2x", -100, 4},
        {"PrefixOnly", "7px", 7, 1},
        {"PointFirst", ".5", 0.5, 2},
        {"Hex", "0x1A", 26, 4},
        {"HexPrefixWithoutDigitReadsZero", "0xg", 0, 1},
        {"Empty", "", 0, 0},
        {"Word", "abc", 0, 0},
        {"SignOnly", "-", 0, 0},
        {"DoubleSign", "+-5", 0, 0},
        {"TooSmallIsZero", "1e-400", 0, 6},
        {"FarTooSmallIsZero", "1e-99999", 0, 8},
        {"CommaIsNotAPoint", "1,5", 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts at a value no case expects, so a count that was never written would fail.
        std::size_t used = 99;
        EXPECT_EQ(ParseNumberPrefix(c.text, &used), c.value);
        EXPECT_EQ(used, c.used);
    }
    EXPECT_EQ(ParseNumberPrefix("1e400"), std::numeric_limits<double>::infinity());
    EXPECT_EQ(ParseNumberPrefix("-1e99999"), -std::numeric_limits<double>::infinity());
    EXPECT_TRUE(std::isnan(ParseNumberPrefix("nan")));
    EXPECT_EQ(ParseNumberPrefix("-INF"), -std::numeric_limits<double>::infinity());
}

TEST(NumberText, PrintsLikePrintfGeneral) {
    EXPECT_EQ(FormatGeneral(255.0, 9), "255");
    EXPECT_EQ(FormatGeneral(0.5, 9), "0.5");
    EXPECT_EQ(FormatGeneral(static_cast<double>(0.1f), 9), "0.100000001");
    EXPECT_EQ(FormatGeneral(1e20, 9), "1e+20");
    EXPECT_EQ(FormatGeneral(-0.0001, 9), "-0.0001");
}

// Whole numbers take a shorter way than fractions: around every digit count and the bound of
// exact whole doubles, the text is still printf's.
TEST(NumberText, PrintsWholeNumbersLikePrintfGeneral) {
    // 9007199254740992 is 2 to the 53rd, above which not every whole number has a double. The
    // literal ending in 993 therefore rounds to the one ending in 992.
    std::vector<double> values = {
        0.0,   -0.0,  1.0, -1.0, 9007199254740991.0, 9007199254740992.0, 9007199254740993.0, -9007199254740992.0,
        1e300, -1e300};
    // The digit count changes at powers of ten, as in 99, 100, 101. For the largest powers, adding
    // 1 can be lost to rounding, which merely repeats a value.
    for (double power = 1; power <= 1e18; power *= 10) {
        for (const double near : {power - 1, power, power + 1}) {
            values.push_back(near);
            values.push_back(-near);
        }
    }
    // With fewer digits than the number has, %g changes to an exponent: 100 with 2 digits is
    // "1e+02".
    for (const int digits : {1, 2, 6, 9, 15, 16, 17, 18}) {
        for (const double value : values) {
            char expected[64];
            std::snprintf(expected, sizeof expected, "%.*g", digits, value);
            EXPECT_EQ(FormatGeneral(value, digits), expected) << value << " with " << digits << " digits";
        }
    }
}

}  // namespace
}  // namespace tdl::CoreMath
