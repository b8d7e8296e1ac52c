#include <gtest/gtest.h>

#include <cmath>

#include "90.Utility/Math/ColourHSL.h"

namespace tdl::CoreMath {
namespace {

void ExpectHsl(const ColourHSL& actual, double h, double s, double l) {
    EXPECT_FLOAT_EQ(static_cast<float>(actual.h), static_cast<float>(h));
    EXPECT_FLOAT_EQ(static_cast<float>(actual.s), static_cast<float>(s));
    EXPECT_FLOAT_EQ(static_cast<float>(actual.l), static_cast<float>(l));
}

void ExpectColour(const Colour& actual, const Colour& expected) {
    EXPECT_FLOAT_EQ(actual.r, expected.r);
    EXPECT_FLOAT_EQ(actual.g, expected.g);
    EXPECT_FLOAT_EQ(actual.b, expected.b);
    EXPECT_EQ(actual.a, expected.a);
}

TEST(ColourHSL, FoldingConstructorKeepsEveryValueInRange) {
    struct Case {
        const char* name;
        float h, s, l;
        double eh, es, el;
    };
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
        double h, s, l;
    };
    const Case cases[] = {
        {"Red", {255, 0, 0, 255}, 0, 100, 50},
        {"Green", {0, 255, 0, 255}, 120, 100, 50},
        {"Blue", {0, 0, 255, 255}, 240, 100, 50},
        {"White", {255, 255, 255, 255}, 0, 0, 100},
        {"Black", {0, 0, 0, 255}, 0, 0, 0},
        {"GreyInSinglePrecision", {128, 128, 128, 255}, 0, 0, 50.196079},
        {"Orange", {255, 128, 0, 255}, 30.117647, 100, 50},
        {"AlphaIgnored", {200, 100, 50, 0}, 20, 60, 49.019608},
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
    const Case cases[] = {
        {"GreyHalf", {0, 0, 50}, {127.5f, 127.5f, 127.5f, 255}},
        {"DarkBlue", {240, 100, 25}, {0, 0, 127.5f, 255}},
        {"Hue360IsHue0", {360, 100, 50}, {255, 0, 0, 255}},
        {"Hue0", {0, 100, 50}, {255, 0, 0, 255}},
        {"NotExactInverse", {20, 60, 49.019608f}, {200, 100, 49.999996f, 255}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectColour(c.hsl.ToColour(), c.expected);
    }
    EXPECT_EQ(ColourHSL(360, 100, 50).ToColour(), ColourHSL(0, 100, 50).ToColour());
}

TEST(ColourHSL, RoundTrips) {
    const Colour cases[] = {{255, 128, 0, 255}, {255, 0, 0, 255}, {0, 0, 0, 255}, {255, 255, 255, 255}, {10, 200, 90, 255}};
    for (const auto& colour : cases) {
        SCOPED_TRACE(testing::Message() << colour.r << "," << colour.g << "," << colour.b);
        const Colour back = ColourHSL(colour).ToColour();
        EXPECT_NEAR(back.r, colour.r, 1e-3);
        EXPECT_NEAR(back.g, colour.g, 1e-3);
        EXPECT_NEAR(back.b, colour.b, 1e-3);
        EXPECT_EQ(back.a, 255.f);
    }
    EXPECT_EQ(ColourHSL(Colour(255, 128, 0, 255)).ToColour(), Colour(255, 128, 0, 255));
}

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
