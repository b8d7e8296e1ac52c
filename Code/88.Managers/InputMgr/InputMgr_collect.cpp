/*
 * Turns key, pointer and wheel reports into key states and mouse variables. A report enters
 * through TakeReport; a platform code is first translated to a key name, and UpdateTdlKeyState
 * then steps that key's record. Two flags guard the order: changed_this_frame lets a record move
 * once per input frame, and _keyriggers_triggered_this_frame refuses key and pointer changes after
 * the triggers are queued, until StartFrame clears it. UpdateHeldKeys moves on the keys that had
 * no report.
 */
#include <fmt/format.h>

#include "00.Core/CoreHelper.h"
#include "00.Core/CoreState.h"
#include "00.Core/CoreVars.h"
#include "00.Core/EventFunction.h"
#include "00.Core/HostApp.h"
#include "00.Core/InputReport.h"
#include "88.Managers/InputMgr/InputMgr.h"
#include "88.Managers/VarParserMgr/VNVar.h"
#include "89.Misc/HelperUtf8.h"
#include "90.Utility/Check/FailedCheck.h"
#include "90.Utility/Foundation/WideFormat.h"
#include "90.Utility/Log/Log.h"

// The input frame: the host's reports change the key records between StartFrame and the
// next UpdateHeldKeys, which moves every key on by one frame.

namespace tdl {

namespace {

// A change already made in this input frame waits for the next one; the core's queue runs it
// after the next StartFrame.
constexpr std::uint8_t kReplaceQueued = 0;

// A repeated press of a key already down advances it as a held frame would: down, pressed_start,
// pressed. A press right after a release goes from up straight to down.
TdlKeyState Pressed(TdlKeyState state) {
    switch (state) {
        case TdlKeyState::down: return TdlKeyState::pressed_start;
        case TdlKeyState::pressed_start:
        case TdlKeyState::pressed: return TdlKeyState::pressed;
        case TdlKeyState::up:
        case TdlKeyState::none: return TdlKeyState::down;
    }
    return state;
}

// Only a key that was down passes through up, so a second release report ends in none and gives no
// second release.
TdlKeyState Released(TdlKeyState state) {
    switch (state) {
        case TdlKeyState::down:
        case TdlKeyState::pressed_start:
        case TdlKeyState::pressed: return TdlKeyState::up;
        case TdlKeyState::up:
        case TdlKeyState::none: return TdlKeyState::none;
    }
    return state;
}

bool IsDown(TdlKeyState state) {
    return state == TdlKeyState::down || state == TdlKeyState::pressed_start || state == TdlKeyState::pressed;
}

// A down key held one more frame.
TdlKeyState HeldOn(TdlKeyState state) {
    return state == TdlKeyState::down ? TdlKeyState::pressed_start : TdlKeyState::pressed;
}

HostApp* Host() {
    const CoreState* core = CoreState::Current();
    return core ? core->App() : nullptr;
}

}  // namespace

// Several codes can lead to one name, so from here on the main and keypad Enter are the same key.
void CInputMgr::UpdateImplKeyState(std::int32_t keyCode, bool released) {
    if (!TDL_CHECK(!_keyriggers_triggered_this_frame)) return;
    const auto found = key_codes.find(keyCode);
    if (found != key_codes.end()) {
        UpdateTdlKeyState(found->second, released);
        return;
    }
    const HostApp* host = Host();
    const tstring platformName = host ? NHelper::utf8ToWide(host->KeyCodeName(keyCode)) : tstring();
    LogOrPrint(fmt::format(L"[UpdateImplKeyState] unhandled impl key: '{}', impl_keycode: '{}'", platformName, keyCode),
               LOG_WARNING);
}

void CInputMgr::UpdateTdlKeyState(const tstring& name, bool released) {
    if (!TDL_CHECK(!_keyriggers_triggered_this_frame)) return;
    FrameData& data = _data;
    const auto iter = data.tdlkey_states.find(name);
    if (!TDL_CHECK(iter != data.tdlkey_states.end())) return;
    TdlKeyStateInfo& info = iter->second;
    // A press and a release of one key within a frame must both be seen: the press makes it down
    // now, and the release is queued and makes it up in the next frame. The lambda copies the name
    // because it runs after this call has returned.
    if (info.changed_this_frame) {
        const tstring text = fmt::format(L"UpdateTdlKeyState: {}{}", name, released ? 1 : 0);
        LogOrPrint(fmt::format(L"delegating. {}", text), LOG_INFO);
        CoreState* core = CoreState::Current();
        if (!core) return;
        EventFunction delegated{EventKind::key_state, text, [name, released] {
                                    if (CInputMgr::Exists()) CInputMgr::GetInstance().UpdateTdlKeyState(name, released);
                                }};
        core->PushEventFunction(delegated, kReplaceQueued);
        return;
    }
    info.changed_this_frame = true;
    info.state = released ? Released(info.state) : Pressed(info.state);
}

void CInputMgr::UpdateMouseTdlPosition(CoreMath::Vector2<float> windowPosition) {
    if (!TDL_CHECK(!_keyriggers_triggered_this_frame)) return;
    // The old position is kept before it is overwritten; the deltas are measured from it in game
    // coordinates, not window pixels.
    const CoreMath::Vector2<float> old = mouse_position;
    _pointer_window_position = windowPosition;
    mouse_position = WindowToTdlPosition(windowPosition);
    if (!CoreHelper::SysVars_Exists()) return;
    auto& vars = CoreHelper::SysVars().userVars;
    const auto write = [&vars](const wchar_t* name, float value) {
        vars.getCurVal(true)[name] = VNVar(value, VNVarRange::SYSTEM_NON_MODIFIABLE);
    };
    write(L"vn_mouse_x", mouse_position.x);
    write(L"vn_mouse_y", mouse_position.y);
    write(L"vn_mouse_delta_x", mouse_position.x - old.x);
    write(L"vn_mouse_delta_y", mouse_position.y - old.y);
}

void CInputMgr::AddWheelDelta(std::int32_t amount) { _data.wheel_delta += amount; }

void CInputMgr::TakeReport(const InputReport& report) {
    switch (report.kind) {
        case InputReport::Kind::platformKey: UpdateImplKeyState(report.keyCode, report.released); break;
        case InputReport::Kind::engineKey: UpdateTdlKeyState(report.keyName, report.released); break;
        case InputReport::Kind::pointerPosition:
            UpdateMouseTdlPosition({static_cast<float>(report.position.x), static_cast<float>(report.position.y)});
            break;
        case InputReport::Kind::wheel: AddWheelDelta(report.wheelAmount); break;
    }
}

// Without a host nothing counts as held, which in application mode makes UpdateHeldKeys release
// the keys that are down.
bool CInputMgr::IsHeldOnPlatform(const tstring& name) const {
    HostApp* host = Host();
    if (!host) return false;
    if (mouse_key_names.contains(name)) {
        const std::uint32_t buttons = host->MouseButtonMask();
        if (name == L"l.click") return (buttons & kMouseButtonLeft) != 0;
        if (name == L"r.click") return (buttons & kMouseButtonRight) != 0;
        if (name == L"wheel.click") return (buttons & kMouseButtonMiddle) != 0;
        return false;  // a wheel step is never held
    }
    const auto codes = name_to_key_codes.find(name);
    if (codes == name_to_key_codes.end()) return false;
    for (const std::int32_t code : codes->second) {
        // One held code is enough: letting go of the main Enter while the keypad's is down leaves
        // "enter" held.
        if (host->IsKeyCodeDown(code)) return true;
    }
    return false;
}

// A key pressed in frame 1 and held without further reports reads down, then pressed_start in
// frame 2 and pressed from frame 3. Outside application mode the platform is not asked, so a key
// stays held until something releases it.
void CInputMgr::UpdateHeldKeys() {
    const bool application = CoreHelper::CoreVars().runMode == RunMode::application;
    for (auto& [name, info] : _data.tdlkey_states) {
        // A key that a report changed keeps its new state for the coming update; moving it on here
        // would turn a fresh down into pressed_start before its trigger could be queued.
        if (info.changed_this_frame) continue;
        if (info.state == TdlKeyState::up) info.state = TdlKeyState::none;
        if (IsDown(info.state)) {
            if (application && !IsHeldOnPlatform(name)) {
                info.state = TdlKeyState::up;
                LogOrPrint(fmt::format(L"key up. key: {}", name), LOG_INFO);
            } else {
                info.state = HeldOn(info.state);
            }
        }
        // A wheel step has no release of its own: it reads down for one frame and then goes
        // directly to none, so the up set above does not last.
        if (name == L"wheel.up" || name == L"wheel.down") info.state = TdlKeyState::none;
        // From here to StartFrame each record counts as changed, so a key report that arrives
        // during the update is queued instead of altering a state the update is reading.
        info.changed_this_frame = true;
    }
    _frame_started = false;
}

void CInputMgr::StartFrame() {
    // A second StartFrame without UpdateHeldKeys in between fails this check and leaves the frame
    // as it is.
    if (!TDL_CHECK(!_frame_started)) return;
    // Must come before the pointer update below, which refuses to run while this flag is set.
    _keyriggers_triggered_this_frame = false;
    _data.click_taken = false;
    _data.wheel_delta = 0;
    for (auto& [name, info] : _data.tdlkey_states) {
        info.changed_this_frame = false;
        info.trigger_queued = false;
    }
    // The window may have changed its size since the pointer last moved: the game position
    // under the resting pointer is derived again from its window position.
    if (CoreHelper::SysVars_Exists() && CoreHelper::IsGameplayMode()) UpdateMouseTdlPosition(_pointer_window_position);
    _frame_started = true;
}

// Marking the keys as changed keeps UpdateHeldKeys from turning up into none before the update has
// seen the release.
void CInputMgr::ReleaseAllKeys() {
    if (!TDL_CHECK(!_keyriggers_triggered_this_frame)) return;
    for (auto& [name, info] : _data.tdlkey_states) {
        if (IsDown(info.state)) info.state = TdlKeyState::up;
        info.changed_this_frame = true;
    }
}

// Unlike ReleaseAllKeys this skips up, and neither UpdateMouse nor UpdateFixed queues a trigger
// for a key in state none.
void CInputMgr::SetAllKeysFree() {
    for (auto& [name, info] : _data.tdlkey_states) {
        info.state = TdlKeyState::none;
        info.changed_this_frame = true;
    }
}

// The origin is converted to window pixels first, since bars may shift it: a 1280x720 game in a
// 1920x1200 window has scale 1.5 and 60-pixel bars, so the origin lies at (0, 60).
void CInputMgr::ResetMousePosition() { RestPointerAt(TdlToWindowPosition({})); }

void CInputMgr::RestateMousePosition() { RestPointerAt(_pointer_window_position); }

void CInputMgr::RestPointerAt(CoreMath::Vector2<float> windowPosition) {
    // Twice, so that the deltas read 0 as well.
    UpdateMouseTdlPosition(windowPosition);
    UpdateMouseTdlPosition(windowPosition);
}

}  // namespace tdl
