/*
 * Steers the debug camera's transform from input once per update: a wheel-button drag turns or
 * pans it, then one held key moves or rolls it, then wheel movement zooms it. Only the transform
 * changes here; UpdateMatrices later reads it to build the matrices. Key and zoom steps scale with
 * the frame's duration, while drags follow the mouse distance alone.
 */
#include "00.Core/CoreHelper.h"
#include "00.Core/VNState/SysVars.h"
#include "88.Managers/CameraMgr/CameraMgr.h"
#include "88.Managers/InputMgr/InputMgr.h"
#include "88.Managers/TimeMgr/TimeMgr.h"

// The debug free camera: flown with the keyboard, turned and panned with the mouse.

namespace tdl {

namespace {

constexpr float kPercent = 100.f;
constexpr float kMsPerSecond = 1000.f;
constexpr float kDegreesPerMousePixel = 0.2f;
constexpr float kZoomPerSecond = 15.f;

// A missing input manager or an unknown key reads as not held.
bool KeyHeld(const tstring& name) {
    if (!CInputMgr::Exists()) return false;
    const std::optional<TdlKeyStateInfo> info = CInputMgr::GetInstance().FindTdlKeyStateInfo(name);
    return info && info->state == TdlKeyState::pressed;
}

float UserNumber(const tstring& name) {
    if (!CoreHelper::SysVars_Exists()) return 0.f;
    const SysVars::UserVars& vars = CoreHelper::SysVars().userVars.getCurVal(true);
    const auto found = vars.find(name);
    return found == vars.end() ? 0.f : static_cast<float>(found->second.GetNumber());
}

// The wheel movement the host reported in this input frame.
float MouseWheel() { return CInputMgr::Exists() ? static_cast<float>(CInputMgr::GetInstance().GetWheelDelta()) : 0.f; }

}  // namespace

void CCameraMgr::Update() {
    // Other non-zero values still make UpdateMatrices look through the free camera, but it then
    // stays where it is.
    if (_free_camera != kFreeCameraMoving) return;
    const float dt = static_cast<float>(CTimeMgr::GetInstance().GetDeltaUpdateMs());
    CTransform& t = _free_camera_transform;
    const CoreMath::Vector3<float> s = t.GetScale();

    const bool shift = KeyHeld(L"shift.l") || KeyHeld(L"shift.r");
    if (KeyHeld(L"wheel.click")) {
        const float dx = UserNumber(L"vn_mouse_delta_x");
        const float dy = UserNumber(L"vn_mouse_delta_y");
        if (shift) {
            // Dividing by the zoom keeps the pan in step with the 2D picture: at 200 percent, a 10
            // pixel drag moves the camera 5 units.
            t.MoveLocal({-dx / (s.x / kPercent), -dy / (s.y / kPercent), 0.f});
        } else {
            const CoreMath::Vector3<float> r = t.GetRotation();
            t.SetRotation({r.x - kDegreesPerMousePixel * dy, r.y + kDegreesPerMousePixel * dx, r.z});
        }
    }

    // With the default speed of 15, a 20 ms frame gives f = 0.3, used directly as degrees of roll;
    // g is the same step converted from R units to z units.
    const float f = dt / kMsPerSecond * _free_camera_speed;
    const float g = f * CTransform::r_to_z();
    struct KeyMove {
        const wchar_t* key;
        CoreMath::Vector3<float> move;
        float roll;
    };
    // The first key held acts alone.
    const KeyMove moves[] = {
        {L"w", {0.f, 0.f, -g}, 0.f},
        {L"s", {0.f, 0.f, g}, 0.f},
        {L"a", {-g, 0.f, 0.f}, 0.f},
        {L"d", {g, 0.f, 0.f}, 0.f},
        {L"r", {0.f, -g, 0.f}, 0.f},
        {L"f", {0.f, g, 0.f}, 0.f},
        {L"q", {}, -f},
        {L"e", {}, f},
    };
    for (const KeyMove& move : moves) {
        if (!KeyHeld(move.key)) continue;
        if (move.roll == 0.f) {
            t.MoveLocal(move.move);
        } else {
            const CoreMath::Vector3<float> r = t.GetRotation();
            t.SetRotation({r.x, r.y, r.z + move.roll});
        }
        break;
    }

    const float k = dt / kMsPerSecond * kZoomPerSecond;
    const float wheel = MouseWheel();
    if (wheel == 0.f) return;
    // Only the wheel's sign counts, not its amount: a 20 ms frame gives k = 0.3, so the factor is
    // 1.3 or 0.7.
    const float factor = wheel < 0.f ? 1.f - k : 1.f + k;
    // The z scale stays because UpdateMatrices derives the field of view from it. Scaling x and y
    // alike leaves the perspective aspect unchanged, so this zoom shows only in the 2D projection.
    t.SetScale({s.x * factor, s.y * factor, s.z});
}

}  // namespace tdl
