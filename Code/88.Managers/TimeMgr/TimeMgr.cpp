/*
 * Keeps one time mark each for updates, fixed updates and renders. The Is...Due tests compare the
 * time since a mark with its interval; the matching Add...Frame call stores that time as the delta
 * and moves the mark. Intervals start at 0, so each test holds until a rate is set. The setters
 * check against the values in force: the update rate belongs before the fixed rate, and the delta
 * bound after it.
 */
#include "88.Managers/TimeMgr/TimeMgr.h"

#include <algorithm>

#include "00.Core/CoreHelper.h"
#include "90.Utility/Check/FailedCheck.h"
#include "90.Utility/Foundation/WideFormat.h"
#include "90.Utility/Log/Log.h"
#include "Platform/Time/SteadyClock.h"

namespace tdl {

namespace {

constexpr std::int64_t kNsPerMs = 1'000'000;
constexpr std::int64_t kNsPerSecond = 1'000'000'000;

// Whole microseconds as milliseconds: every due test and every delta measures this way.
double MsBetween(std::int64_t from, std::int64_t to) { return double((to - from) / 1000) / 1000.0; }

// The remainder below a microsecond is cut, not rounded: 16,666,999 ns count as 16.666 ms.
double ElapsedMs(CTimeMgr::TimePoint t) { return MsBetween(t, platform::SteadyNowNs()); }

// A rate of zero or below has no interval; the engine only sets positive rates.
bool LapseFromRate(int fps, double& lapse_ms) {
    // On a refused rate `lapse_ms` is untouched and the setters keep their former interval.
    if (!TDL_CHECK(fps > 0)) return false;
    lapse_ms = 1000.0 / fps;
    return true;
}

}  // namespace

void CTimeMgr::SetMaxUpdateDeltaMs(int max_ms) {
    // A fixed update comes due only after a full interval, and AddFixedUpdateFrame turns down
    // deltas that reach the bound. With a bound no longer than the interval, each due fixed update
    // would be turned down.
    if (!TDL_CHECK(max_ms > _fixed_update_lapse_ai_ms)) return;
    _delta_update_ms_max = max_ms;
}

// One clock reading serves all three marks. Members are initialised in the order the class
// declares them, so `_last_update_time` must stay declared before the two that copy it.
CTimeMgr::CTimeMgr()
    : _last_update_time(platform::SteadyNowNs()),
      _last_fixed_update_time(_last_update_time),
      _last_render_time(_last_update_time) {}

void CTimeMgr::SetRenderFPS(int fps) {
    double lapse_ms = 0;
    if (LapseFromRate(fps, lapse_ms)) _render_lapse_ai_ms = lapse_ms;
}

void CTimeMgr::SetUpdateFPS(int fps) {
    double lapse_ms = 0;
    if (LapseFromRate(fps, lapse_ms)) _update_lapse_ai_ms = lapse_ms;
}

// With updates at 50 per second (20 ms), a fixed rate of 40 (25 ms) is taken; 50 is refused,
// because equal intervals fail the test.
void CTimeMgr::SetFixedUpdateFPS(int fps) {
    double result = 0;
    if (!LapseFromRate(fps, result)) return;
    // Each fixed update must span at least one update frame.
    if (TDL_CHECK(result > _update_lapse_ai_ms)) _fixed_update_lapse_ai_ms = result;
}

bool CTimeMgr::IsUpdateDue() const {
    return _update_unlimited || ElapsedMs(_last_update_time) >= _update_lapse_ai_ms;
}

bool CTimeMgr::IsFixedUpdateDue() const {
    return ElapsedMs(_last_fixed_update_time) >= _fixed_update_lapse_ai_ms;
}

bool CTimeMgr::IsRenderDue() const { return ElapsedMs(_last_render_time) >= _render_lapse_ai_ms; }

bool CTimeMgr::IsFrameBudgetExceeded() const { return IsFrameBudgetExceededAt(platform::SteadyNowNs()); }

bool CTimeMgr::IsFrameBudgetExceededAt(TimePoint now) const {
    // Counted from the last AddUpdateFrame, which sets the frame start; ResetFrameTimers leaves
    // that start alone.
    return MsBetween(_frame_start_time, now) > kFrameBudgetMs;
}

bool CTimeMgr::IsWithinFixedLapse(TimePoint t) const {
    // The exact opposite of the due test, for a mark of the caller's: a full interval already
    // counts as outside.
    return _fixed_update_lapse_ai_ms > ElapsedMs(t);
}

void CTimeMgr::AddUpdateFrame() {
    _update_count += 1;
    const TimePoint now = platform::SteadyNowNs();
    const double d = MsBetween(_last_update_time, now);
    // Two caps in turn. With a bound of 1500 ms and a fixed interval of 20 ms, a measured 2000 ms
    // becomes 1500, and then 20 if the option is on. The warnings quote the measured time.
    if (d < _delta_update_ms_max) {
        _delta_update_ms = d;
    } else {
        LogOrPrint(fmt::format(L"CTimeMgr::AddUpdateFrame delta_ms_actual ({}) >= _delta_update_ms_max", d),
                   LOG_WARNING);
        _delta_update_ms = _delta_update_ms_max;
    }
    if (CoreHelper::CoreVars().capUpdateDtToFixedUpdateDt && _delta_update_ms > _fixed_update_lapse_ai_ms) {
        LogOrPrint(
            fmt::format(L"CTimeMgr::AddUpdateFrame _delta_update_ms ({}) >= _fixed_update_lapse_ai_ms. capping.", d),
            LOG_WARNING);
        _delta_update_ms = _fixed_update_lapse_ai_ms;
    }
    // The mark moves to now even when the delta was capped, so the time cut off is dropped and not
    // made up later.
    _last_update_time = _frame_start_time = now;
}

bool CTimeMgr::AddFixedUpdateFrame() {
    const TimePoint now = platform::SteadyNowNs();
    const double d = MsBetween(_last_fixed_update_time, now);
    if (d >= _delta_update_ms_max) {
        LogOrPrint(
            fmt::format(L"CTimeMgr::AddFixedUpdateFrame delta_ms_actual ({}) >= _delta_update_ms_max", d),
            LOG_WARNING);
        _delta_fixed_update_ms = _delta_update_ms_max;
        // A stall is skipped: the mark restarts at now, with none of the excess carried over.
        _last_fixed_update_time = now;
        return false;
    }
    _delta_fixed_update_ms = d;
    _last_fixed_update_time = now;
    // With a 20 ms interval and 23.7 ms measured, the excess is cut to 3 ms and the mark set 3 ms
    // before now, so the next update is due in 17 ms. After 65 ms the mark lies 45 ms back and the
    // next is due at once.
    if (CoreHelper::CoreVars().fixedUpdateMethod == 0 && d > _fixed_update_lapse_ai_ms) {
        // Keep the phase: the next fixed update stays about one interval after the last.
        const auto excess_ms = static_cast<std::int64_t>(d - _fixed_update_lapse_ai_ms);
        _last_fixed_update_time -= excess_ms * kNsPerMs;
    }
    return true;
}

void CTimeMgr::AddRenderFrame() {
    _render_count += 1;
    const TimePoint now = platform::SteadyNowNs();
    _delta_render_ms = MsBetween(_last_render_time, now);
    _last_render_time = now;
}

void CTimeMgr::UpdateFPSCounters() {
    const TimePoint now = platform::SteadyNowNs();
    // The counts are published as they stand, not divided by the time passed, so they are rates
    // only if this is called often.
    if (now - _fps_sample_time < kNsPerSecond) return;
    _update_fps = _update_count;
    _render_fps = _render_count;
    _update_count = 0;
    _render_count = 0;
    _fps_sample_time = now;
}

void CTimeMgr::ResetFrameTimers() {
    const TimePoint now = platform::SteadyNowNs();
    _last_update_time = now;
    _last_fixed_update_time = now;
    _last_render_time = now;
}

void CTimeMgr::AdvanceFixedUpdateTime(int ms) {
    // Cut to whole milliseconds, so the mark cannot pass now: with 12.8 ms elapsed and 20 asked,
    // it moves 12.
    const auto elapsed_ms = static_cast<std::int64_t>(ElapsedMs(_last_fixed_update_time));
    _last_fixed_update_time += std::min<std::int64_t>(elapsed_ms, ms) * kNsPerMs;
}

double CTimeMgr::CurrentUpdateDeltaMs() { return Exists() ? GetInstance().GetDeltaUpdateMs() : 0.0; }

double CTimeMgr::GetFixedUpdateDeltaMs() const {
    // Method 0 reports the constant interval, and AddFixedUpdateFrame makes up the difference by
    // shifting its mark; the other methods report the measured time.
    return CoreHelper::CoreVars().fixedUpdateMethod != 0 ? _delta_fixed_update_ms : _fixed_update_lapse_ai_ms;
}

int CTimeMgr::GetFixedUpdateFPS() const {
    // No rate before the core sets one.
    if (_fixed_update_lapse_ai_ms <= 0) return 0;
    return static_cast<int>(1000.0 / _fixed_update_lapse_ai_ms);
}

}  // namespace tdl
