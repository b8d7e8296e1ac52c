/*
 * Turns the pointer's position and the left button into the states of a clickable object and runs
 * the reactions to each change. UpdateInput first deals with forced states and with objects that
 * may not react, then applies the mouse or the touch rules to the current state. These go through
 * SetState, which runs the callback and queues the script line that belongs to the change. The
 * rules answer true while a press is going on and on its release, and false otherwise.
 */
#include "81.Components/Clickable/CClickable.h"

#include "00.Core/CoreHelper.h"
#include "00.Core/VNState/SysVars.h"
#include "80.Obj/00/NObj.h"
#include "80.Obj/00/SceneSide.h"
#include "81.Components/Colour/CColour.h"
#include "81.Components/Container.h"
#include "81.Components/Location/CLocation.h"
#include "81.Components/Transform/CTransform.h"
#include "90.Utility/Check/FailedCheck.h"
#include "90.Utility/ScriptSide/ScriptSide.h"

namespace tdl {

namespace {

bool IsDown(ClickableState state) { return state == ClickableState::pressed || state == ClickableState::held; }

// An unset query answers no, so an object without a hit test is never under the pointer.
bool Asks(const std::function<bool()>& query) { return query && query(); }

void Run(const std::function<void()>& func) {
    if (func) func();
}

}  // namespace

// The input type is read once, at construction; a later change of the setting does not by itself
// alter touch_mode.
CClickable::CClickable() : touch_mode(CoreHelper::CoreVars().inputType) {}

NObj* CClickable::Owner() const { return HasContainer() ? GetContainer()->GetOwnerObj() : nullptr; }

// The owner object's state comes first; a container that belongs to no object stands in for it.
// Null is left only for a component without a container.
CComponentContainer* CClickable::OwnerState() const {
    if (NObj* owner = Owner()) return &owner->GetAbstractState();
    return HasContainer() ? GetContainer() : nullptr;
}

bool CClickable::UpdateInput() {
    if (state_forced) {
        // A copy is taken because state_forced is changed below and SetState runs callbacks while
        // it still refers to its argument.
        const ClickableState forced = *state_forced;
        SetState(forced);
        // A forced press plays the whole click in one call, then leaves clicked_up as the forced
        // state. Later calls ask for the state already set, which SetState ignores, so the click
        // happens once.
        if (forced == ClickableState::pressed) {
            SetState(ClickableState::clicked_up);
            state_forced = ClickableState::clicked_up;
        }
        return false;
    }
    SceneSide& scene = SceneSide::Installed();
    NObj* owner = Owner();
    if (scene.FreeCameraOn() || (owner && owner->isDeadOrDying())) {
        // Going to none lets the exit reactions run if the pointer was on the object. When
        // CanReceiveInput refuses below, the state is left as it was and nothing runs.
        SetState(ClickableState::none);
        return false;
    }
    if (!CanReceiveInput()) return false;
    const bool over = Asks(_hit_test_func);
    const bool down = scene.LeftButtonDown();
    switch (touch_mode) {
        case mouse: return MouseRules(over, down);
        case touch: return TouchRules(over, down);
        default: TDL_CHECK_AS_IN(false, "false", "UpdateInput"); return false;
    }
}

bool CClickable::CanReceiveInput() {
    // Without system variables or a container there is nothing to check against, and input is let
    // through.
    if (!CoreHelper::SysVars_Exists() || !HasContainer()) return true;
    if (NObj* owner = Owner(); owner && owner->isDeadOrDying()) return false;
    SysVars& vars = CoreHelper::SysVars();
    if (_screenspace_name != vars.TopScreenSpaceName(true)) return false;
    if (vars.input_locked_screenspaces.getCurVal(true).contains(_screenspace_name)) return false;
    // The container was checked at the top, so OwnerState cannot be null here.
    CComponentContainer& ownerState = *OwnerState();
    if (ownerState.HasComponent<CLocation>() && !ownerState.GetComponent<CLocation>().IsInCurrentScreenSpace()) {
        return false;
    }
    if (!ownerState.HasComponent<CColour>()) return true;
    // The limit itself still counts: with touch_min_alpha at 10, an alpha of 10 takes input and 9
    // does not.
    return touch_min_alpha <= ownerState.GetComponent<CColour>().GetColourWorld().a;
}

// Keeps a press alive after the pointer has left the object, and counts a release out there as a
// click. An empty answer means that this does not apply and the caller's own rules go on.
std::optional<bool> CClickable::HoldOutside(bool down) {
    if (!_hold_outside || !IsDown(state)) return std::nullopt;
    if (down) SceneSide::Installed().TakeClick();
    SetState(down ? ClickableState::held : ClickableState::clicked_up);
    return true;
}

// A click runs none, touch_start on hovering, pressed, held while the button stays down,
// clicked_up on release, then touch_start again. A press starts only from touch_start, so a button
// already down when the pointer arrives does not press the object.
bool CClickable::MouseRules(bool over, bool down) {
    const ClickableState current = state;
    if (over && down) {
        SceneSide::Installed().TakeClick();
        if (current == ClickableState::touch_start) {
            SetState(ClickableState::pressed);
            return true;
        }
        if (IsDown(current)) {
            SetState(ClickableState::held);
            return true;
        }
    } else if (over) {
        if (IsDown(current)) {
            SetState(ClickableState::clicked_up);
            return true;
        }
        // After a click with the pointer still on the object, the start callback runs again, but
        // the start command does not, since SetState queues that only when coming from none.
        if (current == ClickableState::clicked_up) {
            SetState(ClickableState::touch_start);
            return false;
        }
    }
    if (const auto held = HoldOutside(down)) return *held;
    const bool hovering = over && !down && (current == ClickableState::none || current == ClickableState::touch_start);
    SetState(hovering ? ClickableState::touch_start : ClickableState::none);
    return false;
}

// There is no hovering with touch, so the first contact goes through touch_start and pressed in
// one call and both reactions run. After clicked_up the state has to return to none before another
// press can start.
bool CClickable::TouchRules(bool over, bool down) {
    const ClickableState current = state;
    if (over && down) {
        SceneSide::Installed().TakeClick();
        if (current == ClickableState::none) {
            SetState(ClickableState::touch_start);
            SetState(ClickableState::pressed);
            return true;
        }
        if (IsDown(current)) {
            SetState(ClickableState::held);
            return true;
        }
    } else if (over && IsDown(current)) {
        SetState(ClickableState::clicked_up);
        return true;
    }
    if (const auto held = HoldOutside(down)) return *held;
    SetState(ClickableState::none);
    return false;
}

void CClickable::SetState(const ClickableState& new_state) {
    // Asking for the current state again does nothing, except for held, whose callback runs on
    // every call while the button is down.
    if (new_state == state && new_state != ClickableState::held) return;
    // Both states are set before any callback runs, so a callback reads the new state and the one
    // it came from.
    state_prev = state;
    state = new_state;
    tstring command;
    std::uint64_t macrosSeen = 0;
    switch (new_state) {
        case ClickableState::none:
            if (state_prev != ClickableState::none) {
                // The line is copied before the callback runs, so a callback that replaces the
                // command affects only later changes.
                command = on_touch_exit_tdl_command;
                macrosSeen = on_touch_exit_tdl_command_macros_seen;
            }
            Run(_on_touch_exit_func);
            break;
        case ClickableState::touch_start:
            if (state_prev == ClickableState::none) {
                command = on_touch_start_tdl_command;
                macrosSeen = on_touch_start_tdl_command_macros_seen;
            }
            Run(_on_touch_start_func);
            break;
        case ClickableState::pressed: Run(_on_pressed_func); break;
        case ClickableState::held: Run(_on_held_func); break;
        case ClickableState::clicked_up:
            command = on_clicked_up_tdl_command;
            macrosSeen = on_clicked_up_tdl_command_macros_seen;
            Run(_on_clicked_up_func);
            break;
        default: break;  // a value without a name has no reactions
    }
    QueueCommand(command, macrosSeen, new_state == ClickableState::none ? PickKind::exit : PickKind::other);
}

void CClickable::QueueCommand(const tstring& line, std::uint64_t macrosSeen, PickKind kind) {
    // Outside gameplay mode the callbacks still run, but no script line is queued.
    if (line.empty() || !CoreHelper::IsGameplayMode()) return;
    NObj* owner = Owner();
    if (!owner) return;
    NState_Abstract& ownerState = owner->GetAbstractState();
    if (!ownerState.HasComponent<CTransform>()) return;
    // Expressions in the line are worked out now, with the values of the moment of the change, not
    // when the line is dispatched.
    tstring expanded = ScriptSide::Installed().EvalTextWithParentheses(owner->getName(), line);
    const float depth = ownerState.GetComponent<CTransform>().GetCenterWorldR();
    // Without a CLocation the parser id is passed as -1.
    const int parserId =
        ownerState.HasComponent<CLocation>() ? ownerState.GetComponent<CLocation>().GetData().parser_unique_id : -1;
    // The closure takes its own copies of the name and the line and holds neither this nor the
    // owner pointer, so it does not need either to run.
    auto dispatch = [parserId, name = owner->getName(), expanded = std::move(expanded), macrosSeen,
                     check = owner->QueuedLineCheck()] {
        ScriptSide::Installed().DispatchLine(parserId, name, expanded, macrosSeen, check);
    };
    SceneSide::Installed().QueuePick(*owner, depth, kind, std::move(dispatch));
}

}  // namespace tdl
