/*
 * Evaluates frame times through the script side and tests the result. EvaluateValid joins both
 * steps, so definitions can be refused before they play.
 */
#include "81.Components/SpriteAnimation/AnimationTime.h"

#include "90.Utility/Foundation/WideFormat.h"
#include "90.Utility/Log/Log.h"
#include "90.Utility/ScriptSide/ScriptSide.h"

namespace tdl::AnimationTime {

std::optional<double> Evaluate(const tstring& expression) {
    const auto [value, failed] = ScriptSide::Installed().EvalToNumber(tstring(), expression);
    if (failed) return std::nullopt;
    return value;
}

bool Check(double milliseconds) {
    // Written as a negation because comparisons with NaN are false; "milliseconds > 0" would
    // refuse it.
    if (!(milliseconds <= 0)) return true;
    LogOrPrint(fmt::format(L"invalid animation time: '{}' evaluates to <= 0", milliseconds), LOG_ERROR);
    return false;
}

std::optional<double> EvaluateValid(const tstring& expression) {
    const auto value = Evaluate(expression);
    if (!value || !Check(*value)) return std::nullopt;
    return value;
}

}  // namespace tdl::AnimationTime
