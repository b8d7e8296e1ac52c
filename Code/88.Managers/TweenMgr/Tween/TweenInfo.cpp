/*
 * Builds tween records and fills in what follows from the request. The public constructor stamps a
 * record with the script line and screen space current at that moment, then turns the requested
 * duration into `_duration_ms`, measuring the distance between the value lists when a speed was
 * asked for. The blank constructor skips all this, because loading a save fills the fields itself.
 * Repetitions are set afterwards and depend on the play type already being in place.
 */
#include "88.Managers/TweenMgr/Tween/TweenInfo.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "00.Core/CoreHelper.h"
#include "00.Core/VNState/SysVars.h"
#include "80.Obj/00/NObj.h"
#include "90.Utility/Check/FailedCheck.h"
#include "90.Utility/Log/Log.h"

namespace tdl {

namespace {

// The straight-line distance from the initial to the destination values: each difference
// in single precision, the sum and the root in double.
double Distance(const std::vector<float>& from, const std::vector<float>& to) {
    double sum = 0;
    // Only the common length is measured, because the constructor reports lists of different
    // lengths and then carries on to this point.
    const std::size_t count = std::min(from.size(), to.size());
    for (std::size_t i = 0; i < count; ++i) {
        const float d = to[i] - from[i];
        sum += static_cast<double>(d) * static_cast<double>(d);
    }
    return std::sqrt(sum);
}

tstring InnermostScreenSpaceName() {
    return CoreHelper::SysVars_Exists() ? CoreHelper::SysVars().TopScreenSpaceName(false) : tstring();
}

}  // namespace

TweenInfo::TweenInfo(TweenTarget target_, TweenType tweenType_, TweenMethod method_, Duration duration_,
                     std::vector<float> initVals_, std::vector<float> destVals_, bool killEntityWhenDone_)
    : target(std::move(target_)),
      tweenType(tweenType_),
      method(method_),
      killEntityWhenDone(killEntityWhenDone_),
      trigger_line(CoreHelper::MainParserLineNo()),
      screenspace_name(InnermostScreenSpaceName()),
      duration(duration_),
      initVals(std::move(initVals_)),
      destVals(std::move(destVals_)) {
    TDL_CHECK(initVals.size() == destVals.size());
    TDL_CHECK_AS(method != TweenMethod::unknown, "tweenMethod_ != TweenMethod::unknown");
    switch (duration.type) {
        case DurationType::total_time_ms:
        case DurationType::total_time_ms_no_end: _duration_ms = duration.time; break;
        // From (0, 0) to (30, 40) is 50 units, so 100 units per second gives 50 / 100 * 1000 = 500
        // ms. A refused easing leaves `_duration_ms` at 0.
        case DurationType::unit_per_sec:
            if (method != TweenMethod::Linear) {
                LogOrPrint(L"cannot use unit_per_sec tween on acceleration != TweenMethod::Linear", LOG_ERROR);
            } else if (duration.time > 0) {
                // No speed has no finite time: the tween arrives at once, as any request
                // that cannot be met does.
                _duration_ms = Distance(initVals, destVals) / duration.time * 1000.0;
            }
            break;
        case DurationType::no_end: break;
        default: TDL_CHECK(false); break;
    }
    // A negative number of milliseconds becomes 0 here, while `duration.time` keeps the value as
    // requested.
    if (_duration_ms < 0) _duration_ms = 0;
}

// Starts from the invalid kind and method and runs none of the checks above, which would report
// them.
TweenInfo::TweenInfo(Blank)
    : tweenType(TweenType::Unread), method(TweenMethod::unknown), killEntityWhenDone(false), trigger_line(-1) {}

// A null object pointer falls through to the placeholder just as an empty name does.
tstring TweenInfo::getTargetName() const {
    if (const auto* object = std::get_if<NObj*>(&target); object && *object) return (*object)->getName();
    if (const auto* name = std::get_if<tstring>(&target); name && !name->empty()) return *name;
    return L"_undefined_target_";
}

// The play type must be set first: n = 3 gives 3 for a loop and 6 for back and forth, and changing
// the type later does not recompute the count.
void TweenInfo::setTweenReps(int n) {
    if (n < 0) return;
    tween_reps_dest = -1;
    if (tween_play_type == TweenPlayType::loop) tween_reps_dest = n;
    if (tween_play_type == TweenPlayType::back_and_forth) tween_reps_dest = n * 2;
    tween_reps_cur = 0;
}

// Floating-point fields are compared exactly, so two copies of a record differ as soon as one has
// advanced its `passed_ms`.
bool TweenInfo::operator==(const TweenInfo& other) const {
    return tweenType == other.tweenType && method == other.method && killEntityWhenDone == other.killEntityWhenDone &&
           source_script_custom_id == other.source_script_custom_id && source_script_id == other.source_script_id &&
           trigger_line == other.trigger_line && isSyncCmd == other.isSyncCmd &&
           screenspace_name == other.screenspace_name && skip_condition == other.skip_condition &&
           passed_ms == other.passed_ms && duration == other.duration && tween_loop_cmd == other.tween_loop_cmd &&
           tween_play_type == other.tween_play_type && tween_reps_dest == other.tween_reps_dest &&
           tween_reps_cur == other.tween_reps_cur && initVals == other.initVals && destVals == other.destVals &&
           extra_data == other.extra_data;
}

}  // namespace tdl
