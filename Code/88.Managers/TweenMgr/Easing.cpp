/*
 * Turns the linear progress of a tween, 0 at the start and 1 at the end, into eased progress; Ease
 * picks the curve. The functions are pure and share only constants. InOut forms join two half-size
 * curves at t = 0.5, where the value is 0.5. Back and Elastic curves leave the range 0 to 1 on
 * their way, so users of the result must bear values outside it.
 */
#include "88.Managers/TweenMgr/Easing.h"

#include <cmath>

namespace tdl::NEasing {

namespace {

constexpr double kBack = 1.70158;  // the Back overshoot
// The constants below are worked out from kBack by hand; a change to it must be carried through
// them.
constexpr double kBackPlusOne = 2.70158;
constexpr double kInOutBack = 2.5949095;  // kBack x 1.525
constexpr double kInOutBackPlusOne = 3.5949095;
constexpr double kInOutBackTwice = 7.189819;  // 2 (kInOutBack + 1)
constexpr double kPi = 3.141592653589793;
// Multiplied by t * 10 this gives one full wave per 0.3 of t; kInOutElastic with t * 20 gives one
// per 0.225.
constexpr double kElastic = kPi * 2 / 3;  // period of the In and Out forms
constexpr double kInOutElastic = kPi * 2 / 4.5;
constexpr double kBounce = 7.5625;

double Pow2(double exponent) { return std::pow(2.0, exponent); }

}  // namespace

// Held at 1 above the end, but a negative t passes through unchanged.
double Linear(double t) { return t >= 1 ? 1 : t; }

// t = 0.25 gives 0.125, and t = 0.75 gives 0.875, its mirror.
double InOutQuad(double t) {
    if (t < 0.5) return t * (t + t);
    const double u = 2 - (t + t);
    return 1 - u * u * 0.5;
}

// The power never reaches zero: without the test the tween would end at 1 - 1/1024, just short of
// its target.
double OutExpo(double t) { return t == 1 ? 1 : 1 - Pow2(t * -10); }

double InOutExpo(double t) {
    if (t == 0) return 0;
    if (t == 1) return 1;
    if (t < 0.5) return Pow2(t * 20 - 10) * 0.5;
    return (2 - Pow2(10 - t * 20)) * 0.5;
}

// Needs t within -1 to 1; beyond that the root of a negative number gives NaN.
double InCirc(double t) { return 1 - std::sqrt(1 - t * t); }

double OutCirc(double t) { return std::sqrt(1 - (t - 1) * (t - 1)); }

double InOutCirc(double t) {
    const double b = t + t;
    if (t < 0.5) return (1 - std::sqrt(1 - b * b)) * 0.5;
    return (std::sqrt(1 - (2 - b) * (2 - b)) + 1) * 0.5;
}

// `u` runs from -1 to 0. At t = 0.5 the result is about 1.088, already past the target, and it
// settles back to 1.
double OutBack(double t) {
    const double u = t - 1;
    return u * u * kBack + (u * u * u * kBackPlusOne + 1);
}

double InOutBack(double t) {
    const double b = t + t;
    if (t < 0.5) return b * b * (t * kInOutBackTwice - kInOutBack) * 0.5;
    const double u = b - 2;
    return (u * u * (u * kInOutBackPlusOne + kInOutBack) + 2) * 0.5;
}

double InElastic(double t) {
    // The formula alone would start slightly off 0, since 2 to the power -10 is still there.
    if (t == 0) return 0;
    if (t == 1) return 1;
    return -Pow2(t * 10 - 10) * std::sin(kElastic * (t * 10 - 10.75));
}

double OutElastic(double t) {
    if (t == 0) return 0;
    // The formula alone would end near 1.0005.
    if (t == 1) return 1;
    return Pow2(t * -10) * std::sin(kElastic * (t * 10 - 0.75)) + 1;
}

double InOutElastic(double t) {
    if (t == 0) return 0;
    if (t == 1) return 1;
    const double b = t * 20;
    const double s = std::sin(kInOutElastic * (b - 11.125));
    if (t < 0.5) return Pow2(b - 10) * s * -0.5;
    return Pow2(10 - b) * s * 0.5 + 1;
}

double InBounce(double t) { return 1 - OutBounce(1 - t); }

// Four arcs of one parabola, each lifted so that it meets its neighbours at 1. Their low points
// are 0.75, 0.9375 and 0.984375, each dip a quarter of the one before. For t = 0.5, u is about
// -0.045 and the result 0.765625.
double OutBounce(double t) {
    // The breakpoints are 1, 2 and 2.5 divided by 2.75; the centres 1.5, 2.25 and 2.625.
    if (t < 0.36363636363636365) return kBounce * t * t;
    if (t < 0.7272727272727273) {
        const double u = t - 0.5454545454545454;
        return kBounce * u * u + 0.75;
    }
    if (t < 0.9090909090909091) {
        const double u = t - 0.8181818181818182;
        return kBounce * u * u + 0.9375;
    }
    const double u = t - 0.9545454545454546;
    return kBounce * u * u + 0.984375;
}

// Each half runs a whole bounce at double speed: t = 0.25 takes OutBounce(0.5) and gives
// 0.1171875.
double InOutBounce(double t) {
    if (t < 0.5) return (1 - OutBounce(1 - (t + t))) * 0.5;
    return (OutBounce(t + t - 1) + 1) * 0.5;
}

double Ease(TweenMethod method, double t) {
    switch (method) {
        case TweenMethod::InQuad: return t * t;
        case TweenMethod::OutQuad: return 1 - (1 - t) * (1 - t);
        case TweenMethod::InOutQuad: return InOutQuad(t);
        case TweenMethod::InExpo: return t == 0 ? 0 : Pow2(t * 10 - 10);
        case TweenMethod::OutExpo: return OutExpo(t);
        case TweenMethod::InOutExpo: return InOutExpo(t);
        case TweenMethod::InCirc: return InCirc(t);
        case TweenMethod::OutCirc: return OutCirc(t);
        case TweenMethod::InOutCirc: return InOutCirc(t);
        // Dips below the start first: t = 0.5 gives about -0.088.
        case TweenMethod::InBack: return t * kBackPlusOne * t * t - t * kBack * t;
        case TweenMethod::OutBack: return OutBack(t);
        case TweenMethod::InOutBack: return InOutBack(t);
        case TweenMethod::InElastic: return InElastic(t);
        case TweenMethod::OutElastic: return OutElastic(t);
        case TweenMethod::InOutElastic: return InOutElastic(t);
        case TweenMethod::InBounce: return InBounce(t);
        case TweenMethod::OutBounce: return OutBounce(t);
        case TweenMethod::InOutBounce: return InOutBounce(t);
        // Methods without a case of their own run linearly.
        default: return Linear(t);
    }
}

}  // namespace tdl::NEasing
