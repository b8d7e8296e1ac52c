#pragma once

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "00.Core/VNState/SysVars.h"
#include "88.Managers/CommandMgr/CommandResult.h"
#include "88.Managers/InputMgr/TdlKeyState.h"
#include "90.Utility/Math/Vector2.h"
#include "90.Utility/Singleton/Singleton.h"
#include "90.Utility/tstring.h"

namespace tdl {

struct InputReport;

// The engine's keyboard and mouse state, one record per engine key name, cut into input
// frames: StartFrame opens one after the engine's update, the host's reports arrive, and
// UpdateHeldKeys closes it at the start of the next update. Each key changes at most once per
// input frame; a second change waits for the next frame. Core thread only.
class CInputMgr : public CoreUtility::Singleton<CInputMgr> {
public:
    struct FrameData {
        // One record per engine key name, made when the manager is built; never grows.
        std::unordered_map<tstring, TdlKeyStateInfo> tdlkey_states;
        // The wheel movement reported in this input frame; a step up counts positive.
        std::int32_t wheel_delta = 0;
        // Set by an object that takes this frame's left click (a button under the pointer);
        // the input frame's start clears it and its end marks "l.click" as consumed.
        bool click_taken = false;
    };

    CInputMgr();
    virtual ~CInputMgr();

    // The engine key names, exact and case-sensitive: the mouse's "l.click", "r.click",
    // "wheel.up", "wheel.down", "wheel.click", then the keyboard's.
    static const std::vector<tstring>& TdlKeyNames();

    // ---- input collection (InputMgr_collect)

    // A key press or release by platform key code; a code without an engine key is logged.
    void UpdateImplKeyState(std::int32_t keyCode, bool released);
    // A press or release by engine key name: the key-state machine.
    void UpdateTdlKeyState(const tstring& name, bool released);
    // The pointer in window pixels; refreshes "vn_mouse_x", "vn_mouse_y" and their deltas.
    void UpdateMouseTdlPosition(CoreMath::Vector2<float> windowPosition);
    // Adds a wheel movement to the frame's amount.
    void AddWheelDelta(std::int32_t amount);
    // One report of the host, handed to the operation of its kind.
    void TakeReport(const InputReport& report);
    // Closes the input frame: keys move on, and held keys the platform no longer holds end.
    void UpdateHeldKeys();
    // Opens the next input frame.
    void StartFrame();
    // Every key that is down counts as released (and changed) in this frame.
    void ReleaseAllKeys();
    // Every key is free (and changed) in this frame.
    void SetAllKeysFree();
    // The pointer at the game's origin with zero deltas.
    void ResetMousePosition();
    // The pointer where it rests, written again with zero deltas: a load replaces the mouse
    // variables with the saved ones, but the pointer has not moved.
    void RestateMousePosition();

    // ---- key triggers and the end of the frame (InputMgr_triggers)

    // Binds a command line to a key state of an engine key under the top screen space, at
    // the current line; an unknown key name is logged ("invalid tdlkey: '{}'") and refused.
    bool AddKeyTrigger(const tstring& key, std::uint8_t keystate, const SysVars::KeyTriggerInfo& trigger);
    // Removes every key trigger of the top screen space, at the current line.
    void ResetKeyTriggers();
    // Whether the top screen space has a trigger for the key state (never with the free camera on).
    bool HasKeyTrigger(const tstring& key, TdlKeyState state);
    // Runs the trigger's line on the top screen space's parser, unless its input is locked.
    CommandResult FireKeyTrigger(const tstring& key, TdlKeyState state);
    // The end of the frame's update: a taken click, the right click that ends a skippable
    // movie, and the triggers of keys that went down, were held a first frame or went up.
    void UpdateMouse();
    // The fixed update's step: the triggers of held keys.
    void UpdateFixed();

    // ---- lookups (InputMgr_interface)

    FrameData& CurFrameData() { return _data; }
    // The key's record; a failed check for a name that is no key, answered with a free
    // record of no key.
    TdlKeyStateInfo& GetTdlKeyStateInfo(const tstring& name);
    // A copy of the key's record in the current frame; none for a name that is no key.
    std::optional<TdlKeyStateInfo> FindTdlKeyStateInfo(const tstring& name) const;
    CoreMath::Vector2<float> GetMousePos() const { return mouse_position; }
    std::int32_t GetWheelDelta() const { return _data.wheel_delta; }
    // The game picture is letterboxed into the window: these convert between window pixels
    // and game coordinates. While either size is 0 a position is answered unchanged.
    static CoreMath::Vector2<float> TdlToWindowPosition(CoreMath::Vector2<float> position);
    static CoreMath::Vector2<float> WindowToTdlPosition(CoreMath::Vector2<float> position);

private:
    bool IsTdlKey(const tstring& name) const;
    // Whether the platform still holds the key down (application run mode).
    bool IsHeldOnPlatform(const tstring& name) const;
    void QueueTrigger(const tstring& name, TdlKeyStateInfo& info);
    // The pointer at a window position with zero deltas.
    void RestPointerAt(CoreMath::Vector2<float> windowPosition);

    FrameData _data;
    std::unordered_map<std::int32_t, tstring> key_codes;
    std::unordered_map<std::int32_t, tstring> mouse_buttons;
    std::unordered_map<tstring, std::unordered_set<std::int32_t>> name_to_key_codes;
    std::unordered_set<tstring> mouse_key_names;
    CoreMath::Vector2<float> mouse_position;
    // Where the pointer last was in the window: a resized window moves the game position
    // under a pointer that did not move.
    CoreMath::Vector2<float> _pointer_window_position;
    bool _frame_started = false;
    // Set once the frame's key triggers are queued; no key may change until StartFrame.
    bool _keyriggers_triggered_this_frame = false;
    // What GetTdlKeyStateInfo answers for a name that is no key, made free at every such call.
    TdlKeyStateInfo _no_key;
};

}  // namespace tdl
