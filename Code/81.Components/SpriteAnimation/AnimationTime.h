#pragma once

#include <optional>

#include "90.Utility/tstring.h"

namespace tdl::AnimationTime {

// The number a frame's time expression evaluates to; nothing when it does not evaluate
// (logged by the evaluator) or no script layer is there to evaluate it.
std::optional<double> Evaluate(const tstring& expression);
// True for a time above 0 (a value that is not a number passes); otherwise the error
// "invalid animation time: '{}' evaluates to <= 0".
bool Check(double milliseconds);
// A time that evaluates and passes the check.
std::optional<double> EvaluateValid(const tstring& expression);

}  // namespace tdl::AnimationTime
