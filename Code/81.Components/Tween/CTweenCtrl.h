#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <vector>

#include "81.Components/Component.h"
#include "88.Managers/TweenMgr/Tween/TweenInfo.h"
#include "90.Utility/tstring.h"

namespace pugi {
class xml_node;
}

namespace tdl {

// One queued command of an object's tween stack: it runs `wait_ms` after the one before it.
struct TweenStackEntry {
    float wait_ms = 0;
    tstring command;
    std::uint64_t command_macros_seen = 0;  // the latest line macro when it was queued
};

// The running tweens of one object state, stepped every frame (or fixed step) through the
// tween manager; the object's queue of timed command lines; the tween types the object
// refuses. Core thread only.
class CTweenCtrl : public CComponent {
public:
    using TweenTypes = std::set<TweenType>;

    CTweenCtrl() = default;
    CTweenCtrl(const CTweenCtrl& other);
    // Frees a parser that waits for one of the tweens, as leaving the alive state does.
    ~CTweenCtrl() override;

    // In the application run mode a new line's copy starts without tweens and keeps only
    // the types refused by force; in the other modes it is a full copy.
    void Clone(std::unique_ptr<CComponent>& out) const override;
    void SaveToData(pugi::xml_node& components) const override;
    void Update() override;
    void Update_Fixed() override;
    void ExtraHook() override { Release(); }
    void Release() override;

    // Stores the tween after its first step, unless a rule refuses it (false, logged) or
    // drops it (true): a refused type, a second destroying fade, a tween that changes
    // nothing. A tween of another kind than colour and HSL first removes the running ones
    // of its kind that no parser waits for and that destroy nothing.
    bool PushTween(TweenInfo& tween);
    // Advances the tweens of the per-frame (or fixed) kind by `dt_ms`; nothing while the
    // object's playable is paused.
    void UpdateTweens(bool fixed, double dt_ms);
    void ClearTweens();

    bool HasTweens() const { return !_running_tweens.empty(); }
    bool HasTweenOfTypes(const TweenTypes& types) const;
    std::optional<TweenInfo> GetTweenOfType(TweenType type) const;
    bool HasSyncTween() const;
    std::optional<TweenInfo> GetSyncTween() const;
    // Here or on any object below the owner.
    bool HasSyncTweenInTree() const;
    bool HasKillEntityWhenDoneTween() const;
    // Whether a wait for the tweens' end may end: no queued command and no tween that ends
    // by itself (endless loops and tweens without end do not hold it).
    bool HasNoFiniteTweens() const;
    bool HasTweensInCurrentScreenSpace() const;
    // Every running tween reaches its end at its next step.
    void FinishTweens();
    const std::vector<TweenInfo>& GetRunningTweens() const { return _running_tweens; }
    // For a step that changes the object's other tweens (a landing stops its speeds); the
    // list keeps its length, so a walk over it may be under way.
    std::span<TweenInfo> RunningTweens() { return _running_tweens; }

    void SetExcludedTweenTypesForced(const TweenTypes& types) { _excluded_tween_types_forced = types; }
    // Tweens of these types are dropped while any requester holds them; running ones end
    // at their next step.
    void AddRequestedExclusion(const TweenTypes& types, const tstring& requester);
    void RemoveRequestedExclusion(const TweenTypes& types, const tstring& requester);

    // False, logged, for a negative wait.
    bool AddToTweenStack(TweenStackEntry&& entry);
    void ClearTweenStack() { _tween_stack.clear(); }
    const std::deque<TweenStackEntry>& GetTweenStack() const { return _tween_stack; }
    // Queued commands run one per frame, without their waits, outside play mode and while
    // text is skipped.
    static bool IsTweenStackWaitSkipped();

    // A component from its "CTweenCtrl" element; none for another element or a "TweenInfo"
    // child that holds no runnable tween (values that do not pair up, an unknown kind).
    static std::unique_ptr<CTweenCtrl> CreateFromData(const pugi::xml_node& component_node);

private:
    // What changed the list while UpdateTweens walked it: the walk steps the tweens in
    // place, so pushes wait until it ends and removals are applied after it.
    struct Walk {
        bool active = false;
        bool cleared = false;
        std::vector<TweenInfo> pushed;
        TweenTypes replaced;
    };

    NObj* Owner() const;
    bool OwnerIsPaused() const;
    // Removes the running tweens of the type that no parser waits for and that destroy
    // nothing; true when any went.
    bool RemoveReplaceable(TweenType type);
    void RunDueStackCommand(double delta_ms);

    std::vector<TweenInfo> _running_tweens;
    TweenTypes _excluded_tween_types_forced;
    std::map<TweenType, std::set<tstring>> _excluded_tween_types_requested;
    std::deque<TweenStackEntry> _tween_stack;
    float _tween_stack_elapsed_ms = 0;
    Walk _walk;
};

}  // namespace tdl
