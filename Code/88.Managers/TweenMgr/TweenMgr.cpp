/*
 * Takes a tween through one step and keeps the queue of variable tweens. execTween advances the
 * record's clock, decides whether to jump to the end, has applyTween write the values and then
 * asks checkTweenEnd whether the pass is over; EndTween does the work due at an end. Progress is
 * stored in the TweenInfo itself, so a record must be stepped in time order and by one owner.
 * pushExternalTween fills the queue, and UpdateExternal steps it separately for frame tweens and
 * fixed-step tweens.
 */
#include "88.Managers/TweenMgr/TweenMgr.h"

#include <algorithm>
#include <utility>

#include "00.Core/CoreHelper.h"
#include "00.Core/VNState/SysVars.h"
#include "80.Obj/00/NObj.h"
#include "81.Components/TileConfiguration/CTileConfiguration.h"
#include "88.Managers/TimeMgr/TimeMgr.h"
#include "88.Managers/TweenMgr/Easing.h"
#include "88.Managers/TweenMgr/TweenHelper.h"
#include "88.Managers/VarParserMgr/VarParserMgr.h"
#include "89.Misc/HelperLineTokens.h"
#include "89.Misc/HelperText.h"
#include "90.Utility/Check/FailedCheck.h"
#include "90.Utility/Foundation/WideFormat.h"
#include "90.Utility/Log/Log.h"

namespace tdl {

namespace {

// Relies on the three rotation kinds standing next to each other in the enum.
bool IsRotation(TweenType type) { return type >= TweenType::RotateX && type <= TweenType::RotateZ; }

// While text is skipped a tween with the default skip condition lands on its end at once;
// outside play mode every tween does.
bool JumpsToEnd(const TweenInfo& tween) {
    if (!CoreHelper::IsGameplayMode()) return true;
    return tween.skip_condition == TweenSkipCondition::on_text_skip && CoreHelper::SysVars_Exists() &&
           CoreHelper::SysVars().sysTextReadMethod == TextReadMethod::skip;
}

// A tween that would change nothing ends without a write (unless it is to destroy its target).
bool ChangesNothing(const TweenInfo& tween) {
    // Without start values there is nothing to compare, so such a tween runs normally. The test
    // also covers loops: one from 5 to 5 ends at its first call. A speed that StopSpeedsOnLanding
    // has set to 0 and 0 ends by this test too.
    return !tween.initVals.empty() && !tween.killEntityWhenDone && tween.initVals == tween.destVals;
}

bool HasTarget(const TweenInfo& tween) {
    if (const auto* object = std::get_if<NObj*>(&tween.target)) {
        return TDL_CHECK_AS(*object != nullptr, "std::get<NObj*>(tweenInfo.target) != nullptr");
    }
    const auto* name = std::get_if<tstring>(&tween.target);
    return TDL_CHECK_AS(name && !name->empty(), "!std::get<tstring>(tweenInfo.target).empty()");
}

// A walk that ends stands on the last tile of its route and runs its command.
void FinishTileWalk(const TweenInfo& tween) {
    NObj* const* obj = std::get_if<NObj*>(&tween.target);
    if (!obj) return;
    NState_Abstract& state = (*obj)->GetAbstractState();
    if (!state.HasComponent<CTileConfiguration>()) return;
    CTileConfiguration& tiles = state.GetComponent<CTileConfiguration>();
    if (!tiles.destination_route.empty()) {
        tiles.SetCurrentTileXY(tiles.destination_route.back());
        // The route is emptied before the command runs, so a route that the command may set up is
        // not wiped here. The command runs even when the route was already empty.
        tiles.destination_route.clear();
    }
    tiles.ExecuteCommandAfterMovement();
}

// Renders the end of a tween: the log line and the release of a parser waiting for it.
std::uint8_t EndTween(TweenInfo& tween, double elapsed_ms, std::uint8_t written) {
    LogOrPrint(fmt::format(L"[CTweenMgr::execTween] fin. name:{}, wanted-duration:{}ms, real-duration:{}ms, "
                           L"triggerLine:{} (tweenType:{})",
                           tween.getTargetName(), tween._duration_ms, elapsed_ms, tween.trigger_line,
                           static_cast<int>(tween.tweenType)),
               LOG_INFO);
    if (tween.tweenType == TweenType::TileMoveX || tween.tweenType == TweenType::TileMoveY) FinishTileWalk(tween);
    if (TweenHelper::release_parser_sync_cmd_state_if_needed(tween)) {
        LogOrPrint(fmt::format(L"[CTweenMgr::execTween] SYNC_EXEC COMPLETE. name: '{}', duration: {}ms",
                               tween.getTargetName(), elapsed_ms),
                   LOG_INFO);
    }
    // Either the record's own flag or the step's answer asks for destruction. A `written` of
    // kRunning or kEnded makes no difference at this point.
    const bool destroy = tween.killEntityWhenDone || written == CTweenMgr::kEndedDestroyTarget;
    return destroy ? CTweenMgr::kEndedDestroyTarget : CTweenMgr::kEnded;
}

}  // namespace

CTweenMgr::CTweenMgr() = default;

std::uint8_t CTweenMgr::execTween(TweenInfo& tween, double step_ms) {
    if (!HasTarget(tween)) return kEnded;
    const bool gameplay = CoreHelper::IsGameplayMode();
    // There is no end to jump to, so outside play mode such a tween is neither written nor ended.
    if (tween.duration.type == TweenInfo::DurationType::no_end && !gameplay) return kRunning;

    // Zero marks a tween that has not moved yet or has just begun another pass. With steps of 16
    // ms the clock reads 1, 17, 33; a tween that replaced one of its own kind skips the cap and
    // reads 16, 32, 48.
    if (tween.passed_ms != 0 || tween.replaced_same_type) {
        tween.passed_ms += step_ms;
    } else if (step_ms > 0) {
        // The first real step counts at most 1 ms, so that the start shows before it moves.
        tween.passed_ms = std::min(step_ms, 1.0);
    }

    const bool jump = JumpsToEnd(tween);
    // A copy, because checkTweenEnd sets it to 0 when a pass restarts. On a jump it equals the
    // duration, which makes the time test there count the tween as over.
    double elapsed = jump ? tween._duration_ms : tween.passed_ms;
    if (ChangesNothing(tween)) return EndTween(tween, elapsed, kRunning);

    std::uint8_t written = kRunning;
    const bool passes =
        tween.tween_play_type == TweenPlayType::loop || tween.tween_play_type == TweenPlayType::back_and_forth;
    if (jump && tween.tween_play_type != TweenPlayType::once) {
        // A negative pass count means endless.
        if (passes && tween.tween_reps_dest < 0) {
            // An endless loop waits at the start of its pass until the skipping ends.
            tween.passed_ms = 0;
            return kRunning;
        }
        // Passes still to come are not played out: a loop is written once, at the end of the pass
        // it is in.
        switch (tween.tween_play_type) {
            case TweenPlayType::loop: written = applyTween(tween, tween._duration_ms, tween._duration_ms); break;
            case TweenPlayType::back_and_forth: break;
            default:
                TDL_CHECK_INFO(false, fmt::format(L"invalid configuration. tween_play_type: {}",
                                                  static_cast<int>(tween.tween_play_type)));
                break;
        }
        return EndTween(tween, elapsed, written);
    }

    // A jump passes the whole duration as the step as well, because some kinds go by the step and
    // not by the elapsed time: a local move of 10 over 500 ms then covers 10 * 500 / 500 = 10 in
    // one call.
    written =
        jump ? applyTween(tween, tween._duration_ms, tween._duration_ms) : applyTween(tween, tween.passed_ms, step_ms);
    // Must follow the write, as it may swap or shift the start and end values for the next pass.
    const bool ended = checkTweenEnd(tween, elapsed);
    if (written == kRunning && !ended) return kRunning;
    return EndTween(tween, elapsed, written);
}

double CTweenMgr::interpolate(const TweenInfo& tween, double elapsed_ms, float current, double initial,
                              double destination, double duration_ms) {
    // Tested before the time, since otherwise a finished tween would return the marker itself as
    // its destination.
    if (initial == TweenHelper::kLeaveAlone || destination == TweenHelper::kLeaveAlone) return current;
    // Also keeps a duration of 0 out of the division below.
    if (duration_ms <= 0 || elapsed_ms >= duration_ms) return destination;
    const double t = elapsed_ms / duration_ms;
    // Eased curves may overshoot, and a rotation may be written by others in either direction, so
    // neither is held against `current`.
    if (tween.method != TweenMethod::Linear || IsRotation(tween.tweenType)) {
        return NEasing::Ease(tween.method, t) * (destination - initial) + initial;
    }
    // From 0 to 100 over 1000 ms, 250 ms gives 25. If the channel already stands at 40 it stays at
    // 40 until the line has caught up; if it stands at 10 it becomes 25.
    const double v = std::min(t, 1.0) * (destination - initial) + initial;
    if (destination > initial) return std::min(destination, std::max(v, static_cast<double>(current)));
    // Mirrors the rising case: from 100 to 0 at 250 ms the line gives 75, and a channel already at
    // 60 stays at 60. With start and end equal the result is the destination, whatever `current`
    // is; the loop restart in checkTweenEnd depends on that.
    return std::max(destination, std::min(v, static_cast<double>(current)));
}

bool CTweenMgr::checkTweenEnd(TweenInfo& tween, double& elapsed) {
    if (tween.duration.one_frame_only) return true;
    if (tween.duration.type == TweenInfo::DurationType::no_end ||
        tween.duration.type == TweenInfo::DurationType::total_time_ms_no_end)
        return false;
    // Reaching the duration exactly counts as over.
    if (tween._duration_ms > elapsed) return false;
    // A tween without length ends whatever its play type; as a loop it would begin a new pass at
    // every step.
    if (tween._duration_ms == 0) return true;
    // With a count of 3 the tween ends as its third pass does. A back-and-forth tween counts each
    // direction, so 2 means out and back once.
    if (tween.tween_reps_dest >= 0) {
        ++tween.tween_reps_cur;
        if (tween.tween_reps_cur == tween.tween_reps_dest) return true;
    }
    switch (tween.tween_play_type) {
        case TweenPlayType::once: return true;
        case TweenPlayType::loop: {
            tween.passed_ms = 0;
            elapsed = 0;
            const auto tokens = NHelper::tokenizeLine(tween.tween_loop_cmd, {});
            if (!tokens.empty() && !tokens[0].empty() && NHelper::endsWithSuffix2(tokens[0])) {
                // The relative form goes on from where the pass ended, by the same distance.
                for (std::size_t i = 0; i < tween.destVals.size() && i < tween.initVals.size(); ++i) {
                    const float end = tween.destVals[i];
                    // A pass from 100 to 150 is followed by one from 150 to 2 * 150 - 100 = 200.
                    tween.destVals[i] = 2 * end - tween.initVals[i];
                    tween.initVals[i] = end;
                }
            } else {
                // The plain form puts the target back to its start first.
                const std::vector<float> savedDest = std::exchange(tween.destVals, tween.initVals);
                const double savedTime = std::exchange(tween.duration.time, 0.0);
                applyTween(tween, 0, 0);
                tween.destVals = savedDest;
                tween.duration.time = savedTime;
            }
            return false;
        }
        case TweenPlayType::back_and_forth:
            // The target already stands at the new start, so nothing needs writing before the way
            // back.
            std::swap(tween.initVals, tween.destVals);
            tween.passed_ms = 0;
            elapsed = 0;
            return false;
        default: return false;
    }
}

std::uint8_t CTweenMgr::applyTween_VarChange(TweenInfo& tween, double elapsed_ms) {
    const auto* name = std::get_if<tstring>(&tween.target);
    if (!TDL_CHECK_AS(name != nullptr, "std::holds_alternative<tstring>(tweenInfo.target)")) return kEnded;
    // Looked up by name at each step, so a variable that has gone or no longer holds a number ends
    // the tween with a logged error.
    const VNVar* var = CVarParserMgr::Exists() ? CVarParserMgr::GetInstance().FindVariable(*name, false) : nullptr;
    if (!var) {
        LogOrPrint(fmt::format(L"var: '{}' does not exist", *name), LOG_ERROR);
        return kEnded;
    }
    if (!var->value || !var->value->IsNumber()) {
        LogOrPrint(fmt::format(L"var: '{}' type is not a number", *name), LOG_ERROR);
        return kEnded;
    }
    if (!TDL_CHECK_AS(tween.initVals.size() == 1, "initVals.size() == 1")) return kEnded;
    const Calc::TokenType type = var->value->type;
    const auto current = static_cast<float>(var->value->number);
    const double value =
        interpolate(tween, elapsed_ms, current, tween.initVals[0], tween.destVals[0], tween._duration_ms);
    // The variable keeps its type: an INTEGER stays a whole number (cut toward zero), as
    // every INTEGER is. A new token, so that earlier lines and other holders keep theirs.
    VNVar* written = CVarParserMgr::GetInstance().FindVariable(*name, true);
    written->value = std::make_shared<Calc::Token>(type, value);
    return kRunning;
}

std::uint8_t CTweenMgr::applyTween_DelayedDestroy(const TweenInfo& tween, double elapsed_ms) {
    // The type is checked first because `time` is compared with milliseconds below.
    if (!TDL_CHECK_AS(tween.duration.type == TweenInfo::DurationType::total_time_ms,
                      "tweenInfo.duration.type == TweenInfo::DurationType::total_time_ms")) {
        return kEnded;
    }
    return elapsed_ms >= tween.duration.time ? kEndedDestroyTarget : kRunning;
}

void CTweenMgr::pushExternalTween(TweenInfo tween) {
    const auto* name = std::get_if<tstring>(&tween.target);
    if (!TDL_CHECK_AS(name && !name->empty(),
                      "std::holds_alternative<tstring>(tween.target) && !std::get<tstring>(tween.target).empty()")) {
        return;
    }
    // Set before the first step, because a tween that ends in that very step already goes through
    // EndTween, which releases a waiting parser.
    TweenHelper::setTweenSourceParser(tween);
    // The step of 0 leaves the clock at 0 and writes the start values. A tween that is over by
    // then does not enter the queue.
    if (execTween(tween, 0) == kRunning) _external_tweens.push_back(std::move(tween));
}

void CTweenMgr::Update(double delta_ms) { UpdateExternal(false, delta_ms); }

double CTweenMgr::FixedStepMs() { return CTimeMgr::Exists() ? CTimeMgr::GetInstance().GetFixedUpdateLapseMs() : 0.0; }

void CTweenMgr::Update_Fixed() { UpdateExternal(true, FixedStepMs()); }

void CTweenMgr::UpdateExternal(bool fixed, double step_ms) {
    if (!CoreHelper::IsGameplayMode()) _external_tweens.clear();
    std::deque<TweenInfo> pending;
    // The queue is swapped out before stepping, so a tween pushed during a step goes into a fresh
    // deque and does not disturb this loop.
    pending.swap(_external_tweens);
    std::deque<TweenInfo> kept;
    for (TweenInfo& tween : pending) {
        // The first half keeps a tween that belongs to the other kind of update without stepping
        // it. Swapping the two halves would step it in both updates and make it run too fast.
        if (TweenHelper::isFixedUpdateTween(tween) != fixed || execTween(tween, step_ms) == kRunning) {
            kept.push_back(std::move(tween));
        }
    }
    // Tweens pushed while these were stepped come after them.
    for (TweenInfo& tween : _external_tweens) kept.push_back(std::move(tween));
    _external_tweens = std::move(kept);
}

}  // namespace tdl
