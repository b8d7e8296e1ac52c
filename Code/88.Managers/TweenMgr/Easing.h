#pragma once

#include "88.Managers/TweenMgr/Tween/TweenInfo.h"

// The easing curves: a time fraction t (elapsed / duration) to the progress that the tween
// interpolation scales (destination - initial) by. Defined for any t; the tweens call them
// with 0 <= t < 1. Double precision throughout.
namespace tdl::NEasing {

// The curve of a method; every method without one of its own is Linear.
double Ease(TweenMethod method, double t);

// t, capped at 1.
double Linear(double t);
double InOutQuad(double t);
double OutExpo(double t);
double InOutExpo(double t);
double InCirc(double t);
double OutCirc(double t);
double InOutCirc(double t);
double OutBack(double t);
double InOutBack(double t);
double InElastic(double t);
double OutElastic(double t);
double InOutElastic(double t);
double InBounce(double t);
double OutBounce(double t);
double InOutBounce(double t);

}  // namespace tdl::NEasing
