#pragma once

#include <cstdint>
#include <deque>

#include "88.Managers/TweenMgr/Tween/TweenInfo.h"
#include "90.Utility/Math/Vector3.h"
#include "90.Utility/Singleton/Singleton.h"

namespace pugi {
class xml_node;
}

namespace tdl {

class NState_Abstract;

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

    CTweenMgr();
    virtual ~CTweenMgr() = default;
    CTweenMgr(const CTweenMgr&) = delete;
    CTweenMgr& operator=(const CTweenMgr&) = delete;

    // Advances the tween by `step_ms` (0 when it starts, so that its start values are
    // written) and writes its values; ends it by time, loops it or jumps it to its end
    // while text is skipped or outside play mode. The end logs, and releases a parser that
    // waits for the tween.
    static std::uint8_t execTween(TweenInfo& tween, double step_ms);
    // The interval of a fixed step in milliseconds; 0 without a time manager.
    static double FixedStepMs();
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

    // The side an immovable collider blocks a move on (0 none; 1 +x, 2 -x, 3 +y, 4 -y,
    // 5 +z, 6 -z).
    enum BlockedSide : int {
        kNotBlocked = 0,
        kBlockedXPlus = 1,
        kBlockedXMinus = 2,
        kBlockedYPlus = 3,
        kBlockedYMinus = 4,
        kBlockedZPlus = 5,
        kBlockedZMinus = 6,
    };
    struct Corrected {
        CoreMath::Vector3<float> position;
        int side = kNotBlocked;
    };

    // Pushes an object moved from `from` to `to` back out of the immovable colliders that
    // its first live collider child with prevent_entry meets, probing one unit along the
    // move first. Leaves the object at the last position it tried.
    static Corrected position_xyz_after_any_immovable_collision(NState_Abstract& state, CoreMath::Vector3<float> from,
                                                                CoreMath::Vector3<float> to, const TweenInfo& tween);
    // Applies a correction along the blocked side when it opposes the move; otherwise the
    // side is dropped and the position stays.
    static Corrected applyBlockedSide(CoreMath::Vector3<float> position, CoreMath::Vector3<float> movement, int side,
                                      float correction);

private:
    // Run after a write at `elapsed` ms: whether the tween has ended. A loop or back-and-forth
    // pass that ends starts the next pass here (the plain loop puts its target back to the
    // start) and sets `elapsed` to 0.
    static bool checkTweenEnd(TweenInfo& tween, double& elapsed);
    void UpdateExternal(bool fixed, double step_ms);
    // The steps of the kinds; the object steps answer 1 for an object without the
    // component they write.
    static std::uint8_t applyTween_Colour(TweenInfo& tween, double elapsed_ms);
    static std::uint8_t applyTween_HSL(TweenInfo& tween, double elapsed_ms);
    static std::uint8_t applyTween_Speed(TweenInfo& tween, double elapsed_ms, float step_ms);
    static std::uint8_t applyTween_Acceleration(TweenInfo& tween, double elapsed_ms, float step_ms);
    static std::uint8_t applyTween_Move(TweenInfo& tween, double elapsed_ms);
    static std::uint8_t applyTween_LocalMove(TweenInfo& tween, float step_ms);
    static std::uint8_t applyTween_TileMove(TweenInfo& tween, double elapsed_ms);
    static std::uint8_t applyTween_Rotate(TweenInfo& tween, double elapsed_ms);
    static std::uint8_t applyTween_Zoom(TweenInfo& tween, double elapsed_ms);
    // Volume and the shader kind, which writes the volume too.
    static std::uint8_t applyTween_Volume(TweenInfo& tween, double elapsed_ms);
    static std::uint8_t applyTween_Jump(TweenInfo& tween, float step_ms);
    // The variable kind: sets the number variable the tween names.
    static std::uint8_t applyTween_VarChange(TweenInfo& tween, double elapsed_ms);
    static std::uint8_t applyTween_DelayedDestroy(const TweenInfo& tween, double elapsed_ms);

    std::deque<TweenInfo> _external_tweens;
};

}  // namespace tdl
