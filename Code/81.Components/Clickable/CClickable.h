#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "81.Components/Clickable/ClickableState.h"
#include "81.Components/Component.h"
#include "90.Utility/tstring.h"

namespace tdl {

class CComponentContainer;
class NObj;
enum class PickKind : std::uint8_t;

// Turns the pointer (mouse or touch) into a per-object click state and its
// reactions: the callables the owner binds, and the command lines run when the
// pointer enters, leaves or clicks the object. Whether the pointer is over the
// object is the owner's hit test; this adds what gates input as a whole (screen
// spaces, input locks, a dead owner, the free camera, the owner's world alpha).
// Command lines are not run here but queued with the owner's depth to the
// picking manager, which picks among overlapping objects.
class CClickable : public CComponent {
public:
    using Func = std::function<void()>;
    using HitTestFunc = std::function<bool()>;

    enum TouchMode : std::uint8_t {
        mouse = 0,  // hover, then press: a press only counts over a hovered object
        touch = 1,  // no hover: a touch enters and presses in one frame
    };

    CClickable();

    void Clone(std::unique_ptr<CComponent>& out) const override { out = std::make_unique<CClickable>(*this); }
    void SaveToData(pugi::xml_node& components) const override;
    // The per-frame step; true when it moved the state to pressed, held or
    // clicked_up.
    bool UpdateInput() override;

    // Whether the object takes input now: its screen space is the current one and
    // not locked, its owner lives, and its world alpha reaches touch_min_alpha.
    bool CanReceiveInput();
    // Moves to `state` and runs its reactions; held repeats them every time it is
    // set.
    void SetState(const ClickableState& new_state);

    void SetHitTestFunc(HitTestFunc func) { _hit_test_func = std::move(func); }
    void SetOnTouchExitFunc(Func func) { _on_touch_exit_func = std::move(func); }
    void SetOnTouchStartFunc(Func func) { _on_touch_start_func = std::move(func); }
    void SetOnPressedFunc(Func func) { _on_pressed_func = std::move(func); }
    void SetOnHeldFunc(Func func) { _on_held_func = std::move(func); }
    void SetOnClickedUpFunc(Func func) { _on_clicked_up_func = std::move(func); }
    void SetHoldOutside(std::int32_t hold_outside) { _hold_outside = hold_outside; }
    void SetScreenSpaceName(const tstring& name) { _screenspace_name = name; }

    // A component with the saved fields (states 0, texts empty and
    // touch_min_alpha 0 when missing; a forced state only when saved) and no
    // callables; null, after a failed check, for an element of another name.
    static std::unique_ptr<CClickable> CreateFromData(const pugi::xml_node& component_node);

    std::uint8_t touch_mode;  // a TouchMode; set by "touchMode", not saved
    ClickableState state = ClickableState::none;
    ClickableState state_prev = ClickableState::none;
    // Replaces the pointer while present ("touchStateForce"); a forced press
    // clicks once.
    std::optional<ClickableState> state_forced;
    tstring on_touch_start_tdl_command;
    tstring on_touch_exit_tdl_command;
    tstring on_clicked_up_tdl_command;
    // The latest line macro when each command was kept (LineMacroOrder).
    std::uint64_t on_touch_start_tdl_command_macros_seen = 0;
    std::uint64_t on_touch_exit_tdl_command_macros_seen = 0;
    std::uint64_t on_clicked_up_tdl_command_macros_seen = 0;
    float touch_min_alpha = 255.0f;  // the least world alpha (0 to 255) that takes input

private:
    // The owner object and the state it reads; null without a container.
    NObj* Owner() const;
    CComponentContainer* OwnerState() const;
    bool MouseRules(bool over, bool down);
    bool TouchRules(bool over, bool down);
    // The press that goes on off the object; nothing when it does not apply.
    std::optional<bool> HoldOutside(bool down);
    // Hands the line, of that kind and kept when the latest line macro was `macrosSeen`, to
    // the picking manager in play mode, for an owner with a transform.
    void QueueCommand(const tstring& line, std::uint64_t macrosSeen, PickKind kind);

    HitTestFunc _hit_test_func;
    Func _on_touch_exit_func;
    Func _on_touch_start_func;
    Func _on_pressed_func;
    Func _on_held_func;
    Func _on_clicked_up_func;
    std::int32_t _hold_outside = 0;
    tstring _screenspace_name;  // the owner's screen space, copied when the owner
                                // binds
};

}  // namespace tdl
