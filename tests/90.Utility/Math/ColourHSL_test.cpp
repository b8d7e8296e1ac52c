/*
 * Checks the conversions between Colour, with channels up to 255, and ColourHSL, with hue up to
 * 360 and the other two up to 100. The constructor from three numbers is tested for folding values
 * into range, the one from a Colour and ToColour for exact results. Round trips then join both
 * directions, and HueToRGB, the step function for a single channel, is tested alone.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "90.Utility/Math/ColourHSL.h"

namespace tdl::CoreMath {
namespace {

// Both conversions pass their results through single precision, so the expected values are
// exact floats: a step kept in double precision shows as a difference in the last bit.
void ExpectHsl(const ColourHSL& actual, float h, float s, float l) {
    // Widening a float to double is exact, so plain equality is a fair test here.
    EXPECT_EQ(actual.h, static_cast<double>(h));
    EXPECT_EQ(actual.s, static_cast<double>(s));
    EXPECT_EQ(actual.l, static_cast<double>(l));
}

TEST(ColourHSL, FoldingConstructorKeepsEveryValueInRange) {
    struct Case {
        const char* name;
        float h, s, l;
        double eh, es, el;
    };
    // The sign is dropped and whole ranges are taken off, while the upper end itself stays. So 370
    // and -370 both give 10, -250 gives 50 for a range of 100, 360 stays 360, and 720 gives 0.
    const Case cases[] = {
        {"WrapAboveAndMirrorSmallNegative", 370, 150, -20, 10, 50, 20},
        {"WrapMagnitudeBelowMinusRange", -370, -150, -250, 10, 50, 50},
        {"UpperEndsStay", 360, 100, 100, 360, 100, 100},
        {"TwiceTheRangeWrapsToZero", 720, 200, 0, 0, 0, 0},
        {"MirrorHue", -30, 0, 0, 30, 0, 0},
        {"MinusRangeIsZero", -360, -100, -100, 0, 0, 0},
        {"NotANumberIsZero", NAN, INFINITY, -INFINITY, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ColourHSL hsl(c.h, c.s, c.l);
        EXPECT_EQ(hsl.h, c.eh);
        EXPECT_EQ(hsl.s, c.es);
        EXPECT_EQ(hsl.l, c.el);
    }
    const ColourHSL zero;
    EXPECT_EQ(zero.h + zero.s + zero.l, 0.0);
}

TEST(ColourHSL, FromColour) {
    struct Case {
        const char* name;
        Colour colour;
        float h, s, l;
    };
    // AlphaIgnored by hand: the channels run from 50 to 200, so the hue is 60 * (100 - 50) / 150 =
    // 20, the saturation 150 / 250 = 60 percent, and the lightness 125 / 255 = 49.02 percent.
    const Case cases[] = {
        {"Red", {255, 0, 0, 255}, 0, 100, 50},
        {"Green", {0, 255, 0, 255}, 120, 100, 50},
        {"Blue", {0, 0, 255, 255}, 240, 100, 50},
        {"White", {255, 255, 255, 255}, 0, 0, 100},
        {"Black", {0, 0, 0, 255}, 0, 0, 0},
        {"GreyInSinglePrecision", {128, 128, 128, 255}, 0, 0, 50.196079f},
        {"Orange", {255, 128, 0, 255}, 30.117647f, 100, 50},
        {"AlphaIgnored", {200, 100, 50, 0}, 20, 60, 49.019608f},
        {"TieAtMaximumTakesRed", {255, 255, 0, 255}, 60, 100, 50},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectHsl(ColourHSL(c.colour), c.h, c.s, c.l);
    }
    // The lightness is narrowed to float on the way.
    EXPECT_EQ(ColourHSL(Colour(128, 128, 128, 255)).l, static_cast<double>(static_cast<float>(128 / 255.0 * 50 * 2)));
}

TEST(ColourHSL, ToColour) {
    struct Case {
        const char* name;
        ColourHSL hsl;
        Colour expected;
    };
    // Channels are not rounded to whole numbers: a lightness of 50 without saturation gives 0.5 *
    // 255 = 127.5.
    const Case cases[] = {
        {"GreyHalf", {0, 0, 50}, {127.5f, 127.5f, 127.5f, 255}},
        {"DarkBlue", {240, 100, 25}, {0, 0, 127.5f, 255}},
        {"Hue360IsHue0", {360, 100, 50}, {255, 0, 0, 255}},
        {"Hue0", {0, 100, 50}, {255, 0, 0, 255}},
        {"NotExactInverse", {20, 60, 49.019608f}, {200, 100, 49.999996f, 255}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.hsl.ToColour(), c.expected);
    }
    EXPECT_EQ(ColourHSL(360, 100, 50).ToColour(), ColourHSL(0, 100, 50).ToColour());
    // The mixing terms pass through single precision: blue comes back one step below 50.
    EXPECT_EQ(ColourHSL(Colour(200, 100, 50, 255)).ToColour(), Colour(200, 100, 49.999996f, 255));
}

TEST(ColourHSL, RoundTrips) {
    const Colour cases[] = {
        {255, 128, 0, 255}, {255, 0, 0, 255}, {0, 0, 0, 255}, {255, 255, 255, 255}, {10, 200, 90, 255}};
    for (const auto& colour : cases) {
        SCOPED_TRACE(testing::Message() << colour.r << "," << colour.g << "," << colour.b);
        const Colour back = ColourHSL(colour).ToColour();
        // A small tolerance, because single precision can cost the last bits on the way there and
        // back.
        EXPECT_NEAR(back.r, colour.r, 1e-3);
        EXPECT_NEAR(back.g, colour.g, 1e-3);
        EXPECT_NEAR(back.b, colour.b, 1e-3);
        EXPECT_EQ(back.a, 255.f);
    }
    EXPECT_EQ(ColourHSL(Colour(255, 128, 0, 255)).ToColour(), Colour(255, 128, 0, 255));
}

// Between a low of 0.2 and a high of 0.8 the value rises up to 1/6, stays high up to 1/2, falls
// until 2/3 and is low after that. Position 0.1 gives 0.6 * 6 * 0.1 + 0.2 = 0.56. Positions
// outside 0 to 1 are moved by one: -0.9 counts as 0.1, and 1.4 as 0.4.
TEST(ColourHSL, HueToRgbSteps) {
    EXPECT_DOUBLE_EQ(ColourHSL::HueToRGB(0.2, 0.8, 0.1), (0.8 - 0.2) * 6 * 0.1 + 0.2);
    EXPECT_DOUBLE_EQ(ColourHSL::HueToRGB(0.2, 0.8, 0.4), 0.8);
    EXPECT_DOUBLE_EQ(ColourHSL::HueToRGB(0.2, 0.8, 0.6), (0.8 - 0.2) * (2.0 / 3.0 - 0.6) * 6 + 0.2);
    EXPECT_DOUBLE_EQ(ColourHSL::HueToRGB(0.2, 0.8, 0.9), 0.2);
    EXPECT_DOUBLE_EQ(ColourHSL::HueToRGB(0.2, 0.8, -0.9), ColourHSL::HueToRGB(0.2, 0.8, 0.1));
    EXPECT_DOUBLE_EQ(ColourHSL::HueToRGB(0.2, 0.8, 1.4), 0.8);
}

}  // namespace
}  // namespace tdl::CoreMath
