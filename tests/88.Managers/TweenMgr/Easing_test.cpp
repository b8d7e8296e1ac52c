/*
 * Checks the easing functions that turn a share of time into a share of progress. One sweep covers
 * the ends and bounds of the eighteen listed curves, a table pins values that can be worked out by
 * hand, and two further tests look at spots where a formula changes. The functions are called
 * directly without a fixture, so the tests share nothing but the curve list and can run in any
 * order.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "88.Managers/TweenMgr/Easing.h"

namespace tdl {
namespace {

using M = TweenMethod;

constexpr M kCurves[] = {M::InQuad,    M::OutQuad,    M::InOutQuad,    M::InExpo,   M::OutExpo,   M::InOutExpo,
                         M::InCirc,    M::OutCirc,    M::InOutCirc,    M::InBack,   M::OutBack,   M::InOutBack,
                         M::InElastic, M::OutElastic, M::InOutElastic, M::InBounce, M::OutBounce, M::InOutBounce};

// Relies on InBack to InOutElastic being adjacent in the enum; a curve inserted between them would
// silently lose its bounds check.
bool Overshoots(M m) { return m >= M::InBack && m <= M::InOutElastic; }

TEST(Easing, EveryCurveRunsFromZeroToOne) {
    for (const M m : kCurves) {
        SCOPED_TRACE(static_cast<int>(m));
        EXPECT_NEAR(NEasing::Ease(m, 0), 0, 1e-12);
        EXPECT_NEAR(NEasing::Ease(m, 1), 1, 1e-12);
        if (Overshoots(m)) continue;
        for (int i = 0; i <= 100; ++i) {
            const double p = NEasing::Ease(m, i / 100.0);
            EXPECT_GE(p, 0) << i;
            EXPECT_LE(p, 1) << i;
        }
    }
}

TEST(Easing, ValuesInside) {
    struct Case {
        const char* name;
        M method;
        double t;
        double progress;
        double tolerance;
    };
    // A tolerance of 0 demands the exact double. InExpo just after the start is about 2^-10 =
    // 0.0009765625, and OutElastic at 0.1 is 1 + 2^-1 * sin(30 degrees) = 1.25.
    const Case cases[] = {
        {"InQuad", M::InQuad, 0.5, 0.25, 1e-15},
        {"OutQuad", M::OutQuad, 0.5, 0.75, 1e-15},
        {"InOutQuadAtAQuarter", M::InOutQuad, 0.25, 0.125, 1e-15},
        {"InOutQuadMiddle", M::InOutQuad, 0.5, 0.5, 1e-15},
        {"InOutExpoMiddle", M::InOutExpo, 0.5, 0.5, 1e-15},
        {"InOutCircMiddle", M::InOutCirc, 0.5, 0.5, 1e-15},
        {"InOutBackMiddle", M::InOutBack, 0.5, 0.5, 1e-6},
        {"InOutElasticMiddle", M::InOutElastic, 0.5, 0.5, 1e-12},
        {"InOutBounceMiddle", M::InOutBounce, 0.5, 0.5, 1e-15},
        {"InExpoJustAfterStartIsNotZero", M::InExpo, 1e-12, 0.0009765625, 1e-12},
        {"InBackDipsBelowZero", M::InBack, 0.42, -0.1, 5e-4},
        {"OutBackPassesOne", M::OutBack, 0.58, 1.1, 5e-4},
        {"OutExpo", M::OutExpo, 0.1, 0.5, 1e-15},
        {"OutCirc", M::OutCirc, 0.5, std::sqrt(0.75), 1e-15},
        {"OutBounceFirstArc", M::OutBounce, 0.2, 7.5625 * 0.04, 1e-15},
        {"InBounceMirrorsOutBounce", M::InBounce, 0.8, 1 - 7.5625 * 0.04, 1e-15},
        {"OutElasticSwingsPastOne", M::OutElastic, 0.1, 1.25, 1e-12},
        // Methods without a curve of their own are linear, capped at 1.
        {"LinearNoClamp", M::LinearNoClamp, 0.3, 0.3, 0},
        {"LinearCapped", M::Linear, 1.5, 1, 0},
        {"NoApply", M::NoApply, 0.3, 0.3, 0},
        {"UnknownMethod", M::unknown, 0.3, 0.3, 0},
        {"UnnamedValue20", static_cast<M>(20), 0.3, 0.3, 0},
        {"UnnamedValue255", static_cast<M>(255), 2, 1, 0},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(NEasing::Ease(c.method, c.t), c.progress, c.tolerance) << c.name;
    }
}

TEST(Easing, ExactEndsOfTheExponentialCurves) {
    // The plain power 2^(10 * (t - 1)) gives about 0.00098 at t = 0, so an exact 0 needs a case of
    // its own; hence equality here.
    EXPECT_EQ(NEasing::Ease(M::InExpo, 0), 0.0);
    EXPECT_EQ(NEasing::Ease(M::OutExpo, 1), 1.0);
    EXPECT_EQ(NEasing::Ease(M::InOutExpo, 0), 0.0);
    EXPECT_EQ(NEasing::Ease(M::InOutExpo, 1), 1.0);
}

TEST(Easing, OutBounceIsContinuousAtItsBreakpoints) {
    for (const double breakpoint : {1 / 2.75, 2 / 2.75, 2.5 / 2.75}) {
        SCOPED_TRACE(breakpoint);
        EXPECT_NEAR(NEasing::OutBounce(breakpoint), 1.0, 1e-15);
        // nextafter gives the largest double below the breakpoint, so the piece that ends there
        // must also arrive at 1.
        EXPECT_NEAR(NEasing::OutBounce(std::nextafter(breakpoint, 0.0)), 1.0, 1e-15);
    }
}

}  // namespace
}  // namespace tdl
