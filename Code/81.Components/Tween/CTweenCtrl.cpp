/*
 * Runs an object's tweens and its queue of timed script lines. PushTween filters a tween, gives it
 * a first step of zero time and keeps it only if it is still running; UpdateTweens later steps the
 * tweens of one clock, fixed or per frame, and drops the ended ones. During such a walk the
 * running list keeps its size: pushes, replacements and clears are noted in _walk and applied
 * afterwards. The queue advances in the frame update alone, after the tweens.
 */
#include "81.Components/Tween/CTweenCtrl.h"

#include <algorithm>
#include <utility>

#include "00.Core/CoreHelper.h"
#include "00.Core/VNState/SysVars.h"
#include "80.Obj/00/NObj.h"
#include "80.Obj/00/SceneSide.h"
#include "81.Components/Container.h"
#include "81.Components/Node/CNode.h"
#include "81.Components/NonDestroyable/CNonDestroyable.h"
#include "81.Components/Playable/CPlayable.h"
#include "90.Utility/Check/FailedCheck.h"
#include "90.Utility/Foundation/WideFormat.h"
#include "90.Utility/Log/Log.h"
#include "90.Utility/ScriptSide/ScriptSide.h"

namespace tdl {

namespace {

// The two results of StepTween that are told apart here; another value counts as ended, with the
// owner left alone.
constexpr std::uint8_t kRunning = 0;
constexpr std::uint8_t kEndedDestroyTarget = 2;

// Exact comparison; a NaN on either side counts as a change.
bool ChangesNothing(const TweenInfo& tween) {
    // These tweens matter for how they end, so equal start and end values do not make them idle.
    if (tween.killEntityWhenDone || tween.tweenType == TweenType::DelayedDestroy) return false;
    return std::equal(tween.initVals.begin(), tween.initVals.end(), tween.destVals.begin(), tween.destVals.end());
}

// A repeating tween with a negative repetition count has no end of its own, nor has a single run
// whose duration is not a total time.
bool EndsByItself(const TweenInfo& tween) {
    switch (tween.tween_play_type) {
        case TweenPlayType::loop:
        case TweenPlayType::back_and_forth: return tween.tween_reps_dest >= 0;
        case TweenPlayType::once: return tween.duration.type == TweenInfo::DurationType::total_time_ms;
        default: return false;
    }
}

bool IsDestroyingFade(const TweenInfo& tween) {
    return tween.tweenType == TweenType::Colour && tween.killEntityWhenDone;
}

template <class Pred>
std::optional<TweenInfo> FirstTween(const std::vector<TweenInfo>& tweens, Pred pred) {
    const auto found = std::find_if(tweens.begin(), tweens.end(), pred);
    if (found == tweens.end()) return std::nullopt;
    return *found;
}

}  // namespace

// The walk state is not copied: a copy made while the original is being stepped starts with no
// walk under way.
CTweenCtrl::CTweenCtrl(const CTweenCtrl& other)
    : CComponent(other),
      _running_tweens(other._running_tweens),
      _excluded_tween_types_forced(other._excluded_tween_types_forced),
      _excluded_tween_types_requested(other._excluded_tween_types_requested),
      _tween_stack(other._tween_stack),
      _tween_stack_elapsed_ms(other._tween_stack_elapsed_ms) {}

CTweenCtrl::~CTweenCtrl() { Release(); }

void CTweenCtrl::Clone(std::unique_ptr<CComponent>& out) const {
    if (CoreHelper::CoreVars().runMode != RunMode::application) {
        out = std::make_unique<CTweenCtrl>(*this);
        return;
    }
    // In application mode a clone takes over only the forced exclusions; running tweens, requested
    // exclusions and the queue stay with the original.
    auto fresh = std::make_unique<CTweenCtrl>();
    fresh->_excluded_tween_types_forced = _excluded_tween_types_forced;
    out = std::move(fresh);
}

NObj* CTweenCtrl::Owner() const {
    if (!HasContainer()) return nullptr;
    return GetContainer()->GetOwnerObj();
}

bool CTweenCtrl::OwnerIsPaused() const {
    if (!HasContainer()) return false;
    CComponentContainer& state = *GetContainer();
    return state.HasComponent<CPlayable>() && state.GetComponent<CPlayable>().GetPlayState() == PlayState::paused;
}

// Removes the running tweens of a type to make room for a new one. Sync tweens and those that
// destroy their object are spared, so a later push cannot cut them short.
bool CTweenCtrl::RemoveReplaceable(TweenType type) {
    const auto replaceable = [type](const TweenInfo& running) {
        return running.tweenType == type && !running.isSyncCmd && !running.killEntityWhenDone;
    };
    if (_walk.active) {
        // The walk removes them once it is done; the running list must not move under it.
        const bool any = std::any_of(_running_tweens.begin(), _running_tweens.end(), replaceable);
        // Noted by type; UpdateTweens repeats the same test for sync and destroying tweens when it
        // removes them, so the two conditions must stay alike.
        if (any) _walk.replaced.insert(type);
        std::erase_if(_walk.pushed, replaceable);
        return any;
    }
    return std::erase_if(_running_tweens, replaceable) > 0;
}

// True means the request was dealt with, not that the tween now runs: a tween under a requested
// exclusion, a second destroying fade and one that changes nothing are dropped with true. False
// follows a forced exclusion, a sync tween under a requested exclusion, or value lists of
// different length.
bool CTweenCtrl::PushTween(TweenInfo& tween) {
    const int typeNumber = static_cast<int>(tween.tweenType);
    if (_excluded_tween_types_forced.contains(tween.tweenType)) {
        LogOrPrint(fmt::format(L"cannot apply tween type: {} to this object", typeNumber), LOG_ERROR);
        return false;
    }
    if (const auto requested = _excluded_tween_types_requested.find(tween.tweenType);
        requested != _excluded_tween_types_requested.end() && !requested->second.empty()) {
        if (!tween.isSyncCmd) return true;
        LogOrPrint(
            fmt::format(L"cannot apply tween type: {} to this object. requested excluded right now.", typeNumber),
            LOG_ERROR);
        return false;
    }
    // The first destroying fade wins. The pushed list is searched too, because a fade pushed
    // during a walk is not in the running list yet.
    if (IsDestroyingFade(tween) && (std::any_of(_running_tweens.begin(), _running_tweens.end(), IsDestroyingFade) ||
                                    std::any_of(_walk.pushed.begin(), _walk.pushed.end(), IsDestroyingFade))) {
        return true;
    }
    // Colour and HSL tweens run beside others of their type; for the rest, the new one takes the
    // place of the old.
    if (tween.tweenType != TweenType::Colour && tween.tweenType != TweenType::HSL &&
        RemoveReplaceable(tween.tweenType)) {
        tween.replaced_same_type = true;
    }
    if (!TDL_CHECK_AS(tween.initVals.size() == tween.destVals.size(),
                      "tween.initVals.size() == tween.destVals.size()")) {
        return false;
    }
    // Tested after the replacement, so a push with equal start and end values still stops the
    // running tween of that type.
    if (ChangesNothing(tween)) return true;
    if (HasContainer() && GetContainer()->HasComponent<CPlayable>()) {
        CPlayable& playable = GetContainer()->GetComponent<CPlayable>();
        if (playable.GetPlayState() == PlayState::paused) {
            LogOrPrint(fmt::format(L"push tween on a CPlayable::paused. re-running. name:'{}'", tween.getTargetName()),
                       LOG_WARNING);
            playable.SetPlayState(PlayState::playing, false);
        }
    }
    SceneSide& scene = SceneSide::Installed();
    scene.RecordTweenSource(tween);
    // The step works on the caller's tween and the copy is stored afterwards, so it carries
    // whatever this step changed. A tween that ends here never enters a list.
    const std::uint8_t result = scene.StepTween(tween, 0);
    if (result == kRunning) {
        (_walk.active ? _walk.pushed : _running_tweens).push_back(tween);
    } else if (result == kEndedDestroyTarget) {
        if (NObj* owner = Owner()) owner->Destroy();
    }
    return true;
}

void CTweenCtrl::Update() {
    const double delta_ms = SceneSide::Installed().UpdateDeltaMs();
    UpdateTweens(false, delta_ms);
    // A paused owner holds up the tweens but not this queue.
    if (!_tween_stack.empty()) RunDueStackCommand(delta_ms);
}

void CTweenCtrl::Update_Fixed() { UpdateTweens(true, SceneSide::Installed().FixedStepMs()); }

void CTweenCtrl::UpdateTweens(bool fixed, double dt_ms) {
    if (_running_tweens.empty() || OwnerIsPaused()) return;
    SceneSide& scene = SceneSide::Installed();
    NObj* owner = Owner();
    bool destroyOwner = false;
    _walk.active = true;
    // One flag per tween, by index; this holds because nothing joins or leaves the running list
    // during the walk.
    std::vector<bool> ended(_running_tweens.size(), false);
    // A clear during a step ends the walk at once, so none of the remaining tweens is stepped.
    for (std::size_t i = 0; i < _running_tweens.size() && !_walk.cleared; ++i) {
        TweenInfo& tween = _running_tweens[i];
        // A tween read from a save names its object; it is bound to the owner here.
        if (!std::holds_alternative<NObj*>(tween.target) && owner) tween.target = owner;
        if (tween.isFixedUpdate() != fixed) continue;
        const std::uint8_t result = scene.StepTween(tween, dt_ms);
        ended[i] = result != kRunning;
        destroyOwner = destroyOwner || result == kEndedDestroyTarget;
    }
    // Resets the walk before the list is edited, so that later pushes and clears act on the
    // running list directly.
    Walk walk = std::exchange(_walk, Walk{});
    if (walk.cleared) {
        _running_tweens.clear();
    } else {
        std::size_t index = 0;
        // Relies on one call per tween in list order. The index moves in the first operand, so it
        // advances for kept and removed tweens alike: flags {false, true, false} remove just the
        // middle one.
        std::erase_if(_running_tweens, [&](const TweenInfo& tween) {
            const bool replaced =
                walk.replaced.contains(tween.tweenType) && !tween.isSyncCmd && !tween.killEntityWhenDone;
            return ended[index++] || replaced;
        });
    }
    // Joined last, so a tween pushed during the walk is not removed by the replacement it asked
    // for itself.
    for (TweenInfo& pushed : walk.pushed) _running_tweens.push_back(std::move(pushed));
    // Destroys the owner only once the lists are settled, since that may reach back into this
    // controller.
    if (destroyOwner && owner && !owner->GetAbstractState().HasComponent<CNonDestroyable>()) owner->Destroy();
}

void CTweenCtrl::RunDueStackCommand(double delta_ms) {
    _tween_stack_elapsed_ms += static_cast<float>(delta_ms);
    // Each wait counts from the previous command, and time left over is not carried on: with a
    // wait of 100 ms and frames of 16 ms the line runs at 112 ms and the next wait starts at 0. At
    // most one line runs per update, even when waits are skipped.
    if (_tween_stack_elapsed_ms < _tween_stack.front().wait_ms && !IsTweenStackWaitSkipped()) return;
    _tween_stack_elapsed_ms = 0;
    NObj* owner = Owner();
    if (!TDL_CHECK_AS(owner != nullptr, "GetContainer() && GetContainer()->GetOwnerObj()")) return;
    // Taken out of the queue before it runs, because the line may itself change the queue.
    const TweenStackEntry entry = std::move(_tween_stack.front());
    _tween_stack.pop_front();
    ScriptSide::Installed().DispatchLineOnBaseParser(owner->getName(), entry.command, entry.command_macros_seen,
                                                     owner->QueuedLineCheck());
}

void CTweenCtrl::Release() {
    const CoreVars& core = CoreHelper::CoreVars();
    if (core.gameplaymode && core.engineState == EngineState::normal) {
        // The wait is released before the clear, while the sync tween it belongs to can still be
        // found. Only the first sync tween is considered.
        if (std::optional<TweenInfo> sync = GetSyncTween(); sync && SceneSide::Installed().ReleaseSyncWait(*sync)) {
            LogOrPrint(
                fmt::format(L"[CTweenCtrl::Release] obj: '{}' releasing paser sync wait state due to destruction.",
                            sync->getTargetName()),
                LOG_INFO);
        }
    }
    ClearTweens();
}

void CTweenCtrl::ClearTweens() {
    // UpdateTweens may still hold a reference into the list, so it is emptied after the walk.
    // Tweens pushed before this call are dropped now; those pushed later in the same walk survive.
    if (_walk.active) {
        _walk.cleared = true;
        _walk.pushed.clear();
        return;
    }
    _running_tweens.clear();
}

bool CTweenCtrl::HasTweenOfTypes(const TweenTypes& types) const {
    return std::any_of(_running_tweens.begin(), _running_tweens.end(),
                       [&](const TweenInfo& tween) { return types.contains(tween.tweenType); });
}

// Returns a copy of the earliest match in the list, so changing it does not affect the running
// tween.
std::optional<TweenInfo> CTweenCtrl::GetTweenOfType(TweenType type) const {
    return FirstTween(_running_tweens, [type](const TweenInfo& tween) { return tween.tweenType == type; });
}

bool CTweenCtrl::HasSyncTween() const {
    return std::any_of(_running_tweens.begin(), _running_tweens.end(),
                       [](const TweenInfo& tween) { return tween.isSyncCmd; });
}

std::optional<TweenInfo> CTweenCtrl::GetSyncTween() const {
    return FirstTween(_running_tweens, [](const TweenInfo& tween) { return tween.isSyncCmd; });
}

bool CTweenCtrl::HasSyncTweenInTree() const {
    if (HasSyncTween()) return true;
    NObj* owner = Owner();
    if (!owner) return false;
    for (const auto& child : owner->GetAbstractState().GetComponent<CNode>().GetChildren()) {
        NState_Abstract& state = child->GetAbstractState();
        // Descends only through children that have a controller of their own.
        if (state.HasComponent<CTweenCtrl>() && state.GetComponent<CTweenCtrl>().HasSyncTweenInTree()) return true;
    }
    return false;
}

bool CTweenCtrl::HasKillEntityWhenDoneTween() const {
    return std::any_of(_running_tweens.begin(), _running_tweens.end(),
                       [](const TweenInfo& tween) { return tween.killEntityWhenDone; });
}

// A waiting queue entry counts as finite work. With no tweens and an empty queue the answer is
// true.
bool CTweenCtrl::HasNoFiniteTweens() const {
    if (!_tween_stack.empty()) return false;
    return std::none_of(_running_tweens.begin(), _running_tweens.end(), EndsByItself);
}

bool CTweenCtrl::HasTweensInCurrentScreenSpace() const {
    if (!CoreHelper::SysVars_Exists()) return false;
    const tstring current = CoreHelper::SysVars().TopScreenSpaceName(true);
    return std::any_of(_running_tweens.begin(), _running_tweens.end(),
                       [&](const TweenInfo& tween) { return tween.screenspace_name == current; });
}

void CTweenCtrl::FinishTweens() {
    // Only shortens the tweens; they stay in the list until an update steps them, so their ending
    // takes the usual path.
    for (TweenInfo& tween : _running_tweens) tween._duration_ms = 0;
}

void CTweenCtrl::AddRequestedExclusion(const TweenTypes& types, const tstring& requester) {
    // Kept per requester: if two requesters exclude a type, it stays excluded until both have
    // withdrawn. Running tweens of the type are cut short below rather than removed.
    for (const TweenType type : types) _excluded_tween_types_requested[type].insert(requester);
    for (TweenInfo& tween : _running_tweens) {
        if (types.contains(tween.tweenType)) tween._duration_ms = 0;
    }
}

void CTweenCtrl::RemoveRequestedExclusion(const TweenTypes& types, const tstring& requester) {
    for (const TweenType type : types) {
        if (const auto found = _excluded_tween_types_requested.find(type);
            found != _excluded_tween_types_requested.end()) {
            // The emptied set stays in the map, which is why PushTween also tests for an empty
            // one.
            found->second.erase(requester);
        }
    }
}

bool CTweenCtrl::AddToTweenStack(TweenStackEntry&& entry) {
    // A wait of 0 is allowed and is due at the next update that reaches the entry.
    if (entry.wait_ms < 0) {
        LogOrPrint(L"cannot add duration < 0 to tween stack.", LOG_ERROR);
        return false;
    }
    _tween_stack.push_back(std::move(entry));
    return true;
}

bool CTweenCtrl::IsTweenStackWaitSkipped() {
    // Outside gameplay mode queued lines do not wait for their time.
    if (!CoreHelper::IsGameplayMode()) return true;
    return CoreHelper::SysVars_Exists() && CoreHelper::SysVars().sysTextReadMethod == TextReadMethod::skip;
}

}  // namespace tdl
