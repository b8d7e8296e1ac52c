#pragma once

#include <cstdint>

#include "90.Utility/Singleton/Singleton.h"

namespace tdl {

// Paces the frame loop: three independent rates (updates, fixed updates, renders), the
// measured deltas that the frame's work advances by, the per-second counts for the window
// title and a fixed time budget for long loops within one frame. Core thread only.
//
// Time points are readings of platform::SteadyNowNs() in nanoseconds; intervals and deltas
// are milliseconds with microsecond resolution.
class CTimeMgr : public CoreUtility::Singleton<CTimeMgr> {
public:
    using TimePoint = std::int64_t;

    // What a loop may spend of one frame before it yields: 1000/120 ms.
    static constexpr double kFrameBudgetMs = 1000.0 / 120.0;

    CTimeMgr();
    virtual ~CTimeMgr() = default;

    void SetRenderFPS(int fps);
    void SetUpdateFPS(int fps);
    // The fixed interval must be longer than the update interval in force.
    void SetFixedUpdateFPS(int fps);
    // The bound must be longer than the fixed interval.
    void SetMaxUpdateDeltaMs(int max_ms);
    void SetUpdateUnlimited() { _update_unlimited = true; }

    bool IsUpdateDue() const;
    bool IsFixedUpdateDue() const;
    bool IsRenderDue() const;
    bool IsFrameBudgetExceeded() const;
    // The same test at `now`, a reading the caller has just taken for another use.
    bool IsFrameBudgetExceededAt(TimePoint now) const;
    bool IsWithinFixedLapse(TimePoint t) const;

    void AddUpdateFrame();
    // False when the measured delta reached the bound; the core ignores it.
    bool AddFixedUpdateFrame();
    void AddRenderFrame();
    void UpdateFPSCounters();
    // Makes the time spent outside the loop (saving, loading, a skipped frame) no frame.
    void ResetFrameTimers();
    // Moves the fixed-update mark forward by `ms`, never past now.
    void AdvanceFixedUpdateTime(int ms);
    const TimePoint& GetFixedUpdateTime() const { return _last_fixed_update_time; }

    double GetDeltaUpdateMs() const { return _delta_update_ms; }
    // The frame's update delta for what advances by it (object shaders, animated tiles);
    // 0 without a time manager.
    static double CurrentUpdateDeltaMs();
    double GetDeltaRenderMs() const { return _delta_render_ms; }
    double GetFixedUpdateLapseMs() const { return _fixed_update_lapse_ai_ms; }
    double GetFixedUpdateDeltaMs() const;
    int GetFixedUpdateFPS() const;
    int GetUpdatesPerSecond() const { return _update_fps; }
    int GetRendersPerSecond() const { return _render_fps; }

private:
    double _render_lapse_ai_ms = 0;
    double _update_lapse_ai_ms = 0;
    bool _update_unlimited = false;
    double _fixed_update_lapse_ai_ms = 0;
    TimePoint _last_update_time;
    TimePoint _frame_start_time = 0;
    TimePoint _last_fixed_update_time;
    TimePoint _last_render_time;
    TimePoint _fps_sample_time = 0;
    std::int32_t _update_fps = 0;
    std::int32_t _update_count = 0;
    std::int32_t _render_fps = 0;
    std::int32_t _render_count = 0;
    double _delta_update_ms_max = 1500;
    double _delta_update_ms = 0;
    double _delta_fixed_update_ms = 0;
    double _delta_render_ms = 0;
};

}  // namespace tdl
