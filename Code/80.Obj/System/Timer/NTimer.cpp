/*
 * Counts play time and sends a script line when the duration is reached. Make evaluates the
 * duration expression and fills the state; Update adds the time of each update while the timer
 * plays on the top screen space, and Fire sends the line. A repeating timer then starts over with
 * a newly evaluated duration, while a one-shot timer ends itself at its next Update.
 */
#include "80.Obj/System/Timer/NTimer.h"

#include "00.Core/CoreHelper.h"
#include "00.Core/VNState/LineMacroOrder.h"
#include "00.Core/VNState/SysVars.h"
#include "80.Obj/00/SceneSide.h"
#include "81.Components/Location/CLocation.h"
#include "81.Components/Playable/CPlayable.h"
#include "81.Components/Tween/CTweenCtrl.h"
#include "89.Misc/HelperText.h"
#include "90.Utility/Check/FailedCheck.h"
#include "90.Utility/Foundation/WideFormat.h"
#include "90.Utility/Log/Log.h"
#include "90.Utility/ScriptSide/ScriptSide.h"

namespace tdl {

namespace {

// The number the timer's expression evaluates to; none (the evaluator logged why) when it is
// none.
std::optional<double> Duration(const tstring& timer, const tstring& expression) {
    const auto [value, error] = ScriptSide::Installed().EvalToNumber(timer, NHelper::removeQuotes(expression));
    if (error) return std::nullopt;
    return value;
}

}  // namespace

sTimer::sTimer() {
    EmplaceComponent<CPlayable>(PlayState::playing);
    EmplaceComponent<CTweenCtrl>();
}

NTimer::NTimer(const tstring& name) : StateObj<sTimer>(NType::timer, name) {}

// Returns a timer even when the expression fails, with a duration of 0 and evaluated set to false;
// the caller decides what to do with it, and Create refuses it.
std::shared_ptr<NTimer> NTimer::Make(const tstring& name, bool repeat, const tstring& expression,
                                     const tstring& command, bool& evaluated) {
    auto timer = std::make_shared<NTimer>(name);
    sTimer& state = timer->CurrentState();
    state.repeat = repeat;
    // Kept as text because Fire evaluates it again, so the length of a repeating timer can change
    // from round to round.
    state.duration_ms_eval_expression = expression;
    const std::optional<double> duration = Duration(name, expression);
    evaluated = duration.has_value();
    state.duration_ms = static_cast<float>(duration.value_or(0.0));
    state.passed_ms = 0.f;
    state.exec_cmd = NHelper::removeQuotes(command);
    // Recorded at creation and handed over with the line when the timer fires, however much later
    // that is.
    state.exec_cmd_macros_seen = LineMacroOrder::Latest();
    return timer;
}

std::shared_ptr<NTimer> NTimer::Create(const tstring& name, bool repeat, const tstring& expression,
                                       const tstring& command) {
    bool evaluated = false;
    auto timer = Make(name, repeat, expression, command, evaluated);
    if (!TDL_CHECK_AS_IN(evaluated, "!error", "Create")) return nullptr;
    return timer;
}

void NTimer::Update() {
    if (!CoreHelper::CoreVars().gameplaymode) return;
    UpdateState();
    // Checked before the screen space and play state, so a one-shot timer that has fired also ends
    // while paused or covered by another screen.
    if (_line_queued) {
        EndItself();
        return;
    }
    sTimer& state = CurrentState();
    if (!CoreHelper::SysVars_Exists() ||
        CoreHelper::SysVars().TopScreenSpaceName(true) != state.GetComponent<CLocation>().GetData().screenspace_name) {
        return;
    }
    // Stopping sets the clock back to 0; any other state that is not playing keeps the time
    // passed, and counting goes on from there.
    switch (state.GetComponent<CPlayable>().GetPlayState()) {
        case PlayState::stopped: state.passed_ms = 0.f; return;
        case PlayState::playing: break;
        default: return;
    }
    state.passed_ms = static_cast<float>(static_cast<double>(state.passed_ms) + SceneSide::Installed().UpdateDeltaMs());
    // Reaching the duration exactly counts as elapsed, and a duration of 0 or less fires at the
    // first playing update.
    if (state.passed_ms < state.duration_ms) return;
    Fire(state);
}

void NTimer::Fire(sTimer& state) {
    // Up to its line, a one-shot timer is there for a script to remove, and its line with it.
    _line_queued = !state.repeat;
    ScriptSide::Installed().DispatchLine(state.GetComponent<CLocation>().GetData().parser_unique_id, getName(),
                                         state.exec_cmd, state.exec_cmd_macros_seen, QueuedLineCheck(!state.repeat));
    if (_line_queued) return;
    // Time beyond the duration is not carried over. With 100 ms and updates of 16 ms the timer
    // fires at 112, and the next round again takes 112.
    state.passed_ms = 0.f;
    if (const std::optional<double> duration = Duration(getName(), state.duration_ms_eval_expression)) {
        state.duration_ms = static_cast<float>(*duration);
    } else {
        LogOrPrint(fmt::format(L"{} does not evaluate to duration for timer: {}", state.duration_ms_eval_expression,
                               getName()),
                   LOG_ERROR);
        state.duration_ms = 0.f;
    }
}

}  // namespace tdl
