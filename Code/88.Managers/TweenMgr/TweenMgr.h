#pragma once

#include <cstdint>
#include <deque>

#include "88.Managers/TweenMgr/Tween/TweenInfo.h"
#include "90.Utility/Singleton/Singleton.h"

namespace pugi {
class xml_node;
}

namespace tdl {

// Steps tweens and owns the tweens of script variables. Object tweens live in their
// object's tween component, which steps them through execTween; variable tweens belong to
// no object, so the manager keeps them and steps them in its per-frame update (or, for
// tweens that are neither timed in milliseconds nor Linear, in the fixed step).
// Core thread only.
class CTweenMgr : public CoreUtility::Singleton<CTweenMgr> {
public:
    // What a step answers: the tween runs on, has ended, or has ended and its target
    // object is to be destroyed (the caller destroys it).
    enum StepResult : std::uint8_t {
        kRunning = 0,
        kEnded = 1,
        kEndedDestroyTarget = 2,
    };

    CTweenMgr() = default;
    virtual ~CTweenMgr() = default;
    CTweenMgr(const CTweenMgr&) = delete;
    CTweenMgr& operator=(const CTweenMgr&) = delete;

    // Advances the tween by `step_ms` (0 when it starts, so that its start values are
    // written) and writes its values; ends it by time, loops it or jumps it to its end
    // while text is skipped or outside play mode. The end logs, and releases a parser that
    // waits for the tween.
    static std::uint8_t execTween(TweenInfo& tween, double step_ms);
    // Writes the tween's values for `elapsed_ms` through the step of its kind.
    static std::uint8_t applyTween(TweenInfo& tween, double elapsed_ms, double step_ms);
    // One channel's value at `elapsed_ms`. A channel marked "leave alone" keeps `current`;
    // Linear (rotations aside) never moves back behind `current` nor past the destination.
    static double interpolate(const TweenInfo& tween, double elapsed_ms, float current, double initial,
                              double destination, double duration_ms);

    // Starts a variable tween: written at once, then kept until it ends. A record whose
    // target is no variable name is a failed check and dropped.
    void pushExternalTween(TweenInfo tween);
    // The frame's step of the variable tweens (outside play mode they are dropped first).
    void Update(double delta_ms);
    // One fixed step, by the time manager's fixed interval.
    void Update_Fixed();
    void ClearExternalTweens() { _external_tweens.clear(); }
    const std::deque<TweenInfo>& GetExternalTweens() const { return _external_tweens; }

    // Appends "CTweenMgr" with one "TweenInfo" per variable tween, front to back.
    [[nodiscard]] bool SaveToData(pugi::xml_node& parent) const;
    // Replaces the variable tweens by those of the "CTweenMgr" child; false (a failed
    // check) when it is missing or holds an element that is no tween.
    bool CreateFromData(const pugi::xml_node& parent);

private:
    void UpdateExternal(bool fixed, double step_ms);
    // The variable kind: sets the number variable the tween names.
    static std::uint8_t applyTween_VarChange(TweenInfo& tween, double elapsed_ms);
    static std::uint8_t applyTween_DelayedDestroy(const TweenInfo& tween, double elapsed_ms);

    std::deque<TweenInfo> _external_tweens;
};

}  // namespace tdl
