/*
 * Keeps the scene camera on its target and inside its ranges. The settings live in the sCamera
 * state, while the resolved target, its last rotation and the 3D lock are members of the camera
 * itself, so the cached target has to be matched against the state's target name before use. Each
 * frame runs through Update_Last: the 2D or 3D follow resolves the target, computes a goal and
 * approaches it with DampedApproach, and the ranges then clamp the outcome. The transform stores a
 * corner position but following works on centres; CenterOf and PlaceCenter convert between the
 * two.
 */
#include "80.Obj/Camera/NCamera.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include <cmath>

#include "00.Core/CoreHelper.h"
#include "00.Core/CoreVars.h"
#include "80.Obj/00/SceneSide.h"
#include "80.Obj/Camera/DampedApproach.h"
#include "81.Components/NonDestroyable/CNonDestroyable.h"
#include "81.Components/Playable/CPlayable.h"
#include "81.Components/Transform/CTransform.h"
#include "81.Components/Tween/CTweenCtrl.h"
#include "90.Utility/Check/FailedCheck.h"
#include "90.Utility/Foundation/WideFormat.h"
#include "90.Utility/Log/Log.h"

namespace tdl {

namespace {

using Vec3 = CoreMath::Vector3<float>;

constexpr float kResetR = 3000.f;
constexpr float kFullScale = 100.f;  // percent
constexpr CameraMode kResetMode{CameraMode::k2D, -1.f, -400000.f};
// Within this many pixels a followed axis jumps onto its goal.
constexpr float kSnapDistance = 1.f;
// Within this squared distance (x, y and z) the 3D follow locks onto its target.
constexpr float kLockDistanceSquared = 1.f;

float Half(float v) { return 0.5f * v; }

// Returns a reference into the given state, so ResolveTarget can both read the name and empty it.
tstring& TargetName(sCamera& state, bool three_d) {
    return three_d ? state._follow_settings3d.target_name : state._follow_settings.target_name;
}

std::shared_ptr<NObj> ObjectNamed(const tstring& name) { return SceneSide::Installed().ObjectNamed(name); }

bool HasTransform(const std::shared_ptr<NObj>& obj) {
    return obj && obj->GetAbstractState().HasComponent<CTransform>();
}

// The object a follow command may follow with that smoothing time; null, logged, when it
// has no transform or the time is negative.
std::shared_ptr<NObj> FollowTarget(const tstring& name, float approx_time_to_target_ms) {
    std::shared_ptr<NObj> target = ObjectNamed(name);
    if (!HasTransform(target)) {
        LogOrPrint(fmt::format(L"invalid follow target: {}", name), LOG_ERROR);
        return nullptr;
    }
    // Zero is accepted and makes the follow jump straight to its goal.
    if (approx_time_to_target_ms < 0.f) {
        LogOrPrint(fmt::format(L"invalid approx_time_to_target_ms: {}", approx_time_to_target_ms), LOG_ERROR);
        return nullptr;
    }
    return target;
}

float DeltaRenderMs() { return static_cast<float>(SceneSide::Installed().RenderDeltaMs()); }

// The camera's centre: its position plus half its bounds, with its r.
Vec3 CenterOf(CTransform& transform) {
    const Vec3 bounds = transform.GetBounds();
    const Vec3 position = transform.GetXYR();
    // A camera at (0, 0, 3000) with bounds of 1280 by 720 has its centre at (640, 360, 3000).
    // PlaceCenter is the inverse and must change together with this.
    return {position.x + Half(bounds.x), position.y + Half(bounds.y), position.z};
}

}  // namespace

sCamera::sCamera() : _mode(kResetMode) {
    EmplaceComponent<CNonDestroyable>();
    EmplaceComponent<CPlayable>(PlayState::playing);
    EmplaceComponent<CTweenCtrl>();
    EmplaceComponent<CTransform>()->SetCameraTransform(true);
}

NCamera::NCamera() : StateObj<sCamera>(NType::sysCamera, kName) { MakePermanent(); }

std::shared_ptr<NCamera> NCamera::Create() {
    auto camera = std::make_shared<NCamera>();
    // The constructor gives the transform no size, so a camera is handed out only after Reset has
    // fitted it to the viewport.
    if (!camera->Reset()) return nullptr;
    return camera;
}

bool NCamera::Reset() {
    sCamera& state = GetState(NStateGetMethod::PUSH);
    const CoreMath::Vector2<int> viewport_size = CoreHelper::CoreVars().viewportSize;
    if (!TDL_CHECK_AS_IN(viewport_size.x >= 0 && viewport_size.y >= 0, "viewport_size.x >= 0 && viewport_size.y >= 0",
                         "Reset")) {
        return false;
    }
    CTransform& transform = state.GetComponent<CTransform>();
    transform.SetSizeAndCenterOrigin({static_cast<float>(viewport_size.x), static_cast<float>(viewport_size.y)});
    transform.SetXY({0.f, 0.f});
    transform.SetRotation({0.f, 0.f, 0.f});
    transform.SetScale({kFullScale, kFullScale, kFullScale});
    transform.SetR(kResetR);
    state._mode = kResetMode;
    state._follow_settings = CameraFollowSettings();
    state._range_x.set = false;
    state._range_y.set = false;
    state._range_r.set = false;
    // Replacing the 2D settings has already emptied their target name; this call is still needed
    // for the 3D name and the cached target.
    ClearFollowTarget();
    return true;
}

bool NCamera::SetFollow(const CameraFollowSettings& settings) {
    // The target is checked before the state is pushed, so a refused command leaves the running
    // follow as it was.
    const std::shared_ptr<NObj> target = FollowTarget(settings.target_name, settings.approx_time_to_target_ms);
    if (!target) return false;
    sCamera& state = GetState(NStateGetMethod::PUSH);
    state._follow_settings = settings;
    // Only one of the two names may be filled: Update_Last would otherwise run both follows in one
    // frame, and they share _follow_target.
    state._follow_settings3d.target_name.clear();
    _follow_target = target;
    return true;
}

bool NCamera::SetFollow3D(const CameraFollowSettings3D& settings) {
    const std::shared_ptr<NObj> target = FollowTarget(settings.target_name, settings.approx_time_to_target_ms);
    if (!target) return false;
    sCamera& state = GetState(NStateGetMethod::PUSH);
    state._follow_settings3d = settings;
    state._follow_settings.target_name.clear();
    _follow_target = target;
    // Seeds the turn check in UpdateFollow3D, which would otherwise compare the new target's first
    // frame with a rotation left from an earlier target.
    _follow_target_rotation = target->GetAbstractState().GetComponent<CTransform>().GetRotation();
    return true;
}

void NCamera::ClearFollowTarget() {
    sCamera& state = GetState(NStateGetMethod::PUSH);
    state._follow_settings.target_name.clear();
    state._follow_settings3d.target_name.clear();
    _follow_target.reset();
}

// Zero smoothing makes DampedApproach answer the goal at once, so the zero delta is not used. With
// no 2D target set, the call moves nothing and drops the cached target; a running 3D follow looks
// it up again on its next frame.
void NCamera::SnapToFollowTarget() { UpdateFollow(0.f, 0.f); }

void NCamera::Update_Last() {
    const float delta = DeltaRenderMs();
    const bool play = CoreHelper::CoreVars().gameplaymode;
    // Outside play mode the 2D follow jumps. UpdateFollow takes its smoothing as an argument,
    // whereas UpdateFollow3D makes the same choice itself.
    const float smoothing = play ? CurrentState()._follow_settings.approx_time_to_target_ms : 0.f;
    // The name is tested here although UpdateFollow tests it too: with an empty name that method
    // resets the shared cached target, which would force a 3D follow to look up its object every
    // frame.
    if (!CurrentState()._follow_settings.target_name.empty()) UpdateFollow(smoothing, delta);
    if (!CurrentState()._follow_settings3d.target_name.empty()) UpdateFollow3D(delta);
    // The ranges come after the follow so that the new position is clamped within the same frame;
    // the clamped centre is then where the next frame's approach starts.
    ApplyRanges();
    // Drops world values cached before the moves above, so that the components' last phase does
    // not work with them.
    CurrentState().GetComponent<CTransform>().InvalidateWorldCache();
    StateObj<sCamera>::Update_Last();
}

CTransform* NCamera::ResolveTarget(bool three_d) {
    const tstring name = TargetName(CurrentState(), three_d);
    // A move back to an earlier line may have brought back another target's name.
    if (_follow_target && _follow_target->getName() != name) _follow_target.reset();
    if (!_follow_target) {
        std::shared_ptr<NObj> found = ObjectNamed(name);
        if (HasTransform(found)) {
            _follow_target = std::move(found);
        } else {
            LogOrPrint(fmt::format(L"invalid follow target: {}", name), LOG_ERROR);
            // Emptying the name ends the follow, so the error is logged once and not on every
            // frame.
            TargetName(GetState(NStateGetMethod::PUSH), three_d).clear();
            return nullptr;
        }
    }
    // The shared pointer keeps the object in memory after its life in the scene has ended, so the
    // run state has to be asked.
    if (_follow_target->getRunState() != NRunState::alive) {
        _follow_target.reset();
        TargetName(GetState(NStateGetMethod::PUSH), three_d).clear();
        return nullptr;
    }
    return &_follow_target->GetAbstractState().GetComponent<CTransform>();
}

void NCamera::PlaceCenter(const Vec3& center) {
    CTransform& transform = CurrentState().GetComponent<CTransform>();
    const Vec3 bounds = transform.GetBounds();
    transform.SetXYR({center.x - Half(bounds.x), center.y - Half(bounds.y), center.z});
}

void NCamera::UpdateFollow(float smoothing_ms, float delta_ms) {
    if (CurrentState()._follow_settings.target_name.empty()) {
        _follow_target.reset();
        return;
    }
    CTransform* target = ResolveTarget(false);
    if (!target) return;
    // The goal must come from where the target is now, not from a world position cached before its
    // last move.
    target->InvalidateWorldCache();
    const Vec3 t = target->GetCenterWorldXYR();

    const CameraFollowSettings& settings = CurrentState()._follow_settings;
    Vec3 current = CenterOf(CurrentState().GetComponent<CTransform>());
    // An axis that is not followed keeps the current centre as its goal.
    Vec3 goal = current;
    const bool jump = smoothing_ms <= 0.f;
    // Axes that jump onto their goal stay on it: the approach's leftover velocity would
    // otherwise carry them past it again, frame after frame.
    CoreMath::Vector3<bool> jumped;
    auto follow_axis = [&](bool follow, int offset, float target_value, float& goal_value, float& current_value,
                           bool may_snap, bool& axis_jumped) {
        if (!follow) return;
        const float v = static_cast<float>(offset) + target_value;
        goal_value = v;
        // With a target at 480 and an offset of 20 the goal is 500: a centre at 499.2 jumps onto
        // it, while one at 498 is left to the smoothing.
        axis_jumped = jump || (may_snap && std::fabs(v - current_value) <= kSnapDistance);
        if (axis_jumped) current_value = v;
    };
    follow_axis(settings.follow_xyr.x, settings.offset_xyr.x, t.x, goal.x, current.x, true, jumped.x);
    follow_axis(settings.follow_xyr.y, settings.offset_xyr.y, t.y, goal.y, current.y, true, jumped.y);
    // The r axis may not snap, so it jumps only when there is no smoothing at all.
    follow_axis(settings.follow_xyr.z, settings.offset_xyr.z, t.z, goal.z, current.z, false, jumped.z);
    Vec3 next = DampedApproach(current, goal, smoothing_ms, delta_ms);
    if (jumped.x) next.x = goal.x;
    if (jumped.y) next.y = goal.y;
    if (jumped.z) next.z = goal.z;
    PlaceCenter(next);
}

void NCamera::UpdateFollow3D(float delta_ms) {
    const bool play = CoreHelper::CoreVars().gameplaymode;
    float smoothing = play ? CurrentState()._follow_settings3d.approx_time_to_target_ms : 0.f;
    if (CurrentState()._follow_settings3d.target_name.empty()) {
        _follow_target.reset();
        return;
    }
    CTransform* target = ResolveTarget(true);
    if (!target) return;
    const Vec3 t = target->GetCenterWorldXYR();
    const Vec3 current = CenterOf(CurrentState().GetComponent<CTransform>());

    const CameraFollowSettings3D& settings = CurrentState()._follow_settings3d;
    const Vec3 target_rotation = target->GetRotation();
    const Vec3 a{target_rotation.x + settings.extra_rotation.x, target_rotation.y + settings.extra_rotation.y,
                 target_rotation.z + settings.extra_rotation.z};
    const glm::mat4 identity(1.f);
    // The product acts from right to left: the turn about z comes first, then x, then y. Another
    // order gives a different goal as soon as two angles are non-zero.
    const glm::mat4 rotation = glm::rotate(identity, glm::radians(a.y), glm::vec3(0.f, 1.f, 0.f)) *
                               glm::rotate(identity, glm::radians(a.x), glm::vec3(1.f, 0.f, 0.f)) *
                               glm::rotate(identity, glm::radians(a.z), glm::vec3(0.f, 0.f, 1.f));
    // The distance is converted from r to z before the turn, and the turned z is converted back to
    // r for the goal.
    const glm::vec4 w =
        rotation * glm::vec4(settings.offset.x, settings.offset.y, CTransform::r_to_z() * settings.distance, 0.f);
    const Vec3 goal{t.x + w.x, t.y + w.y, t.z + CTransform::z_to_r() * w.z};
    // The turn is applied at once; only the position is smoothed. Angles of (10, 20, 30) set the
    // camera to (-10, -20, 30).
    CurrentState().GetComponent<CTransform>().SetRotation({-a.x, -a.y, a.z});

    if (play) {
        const float dx = current.x - goal.x;
        const float dy = current.y - goal.y;
        const float dz = CTransform::r_to_z() * (current.z - goal.z);
        const bool turned = !(target_rotation == _follow_target_rotation);
        // Once within the lock distance, the camera stays locked while the target keeps turning,
        // even though a turn can swing the goal far away: with an arm 500 long, one degree moves
        // it by about 8.7. The lock ends on a frame where the camera is farther off and the target
        // has not turned.
        if (dx * dx + dy * dy + dz * dz <= kLockDistanceSquared) {
            _follow_locked_3d = true;
        } else if (!turned) {
            _follow_locked_3d = false;
        }
        if (_follow_locked_3d) smoothing = 0.f;
    } else {
        _follow_locked_3d = false;
    }
    PlaceCenter(DampedApproach(current, goal, smoothing, delta_ms));
    // Stored last, because the turn check above needs the rotation of the previous frame.
    _follow_target_rotation = target_rotation;
}

void NCamera::ApplyRanges() {
    sCamera& state = CurrentState();
    // Without a range the position stays exactly as it is.
    if (!state._range_x.set && !state._range_y.set && !state._range_r.set) return;
    CTransform& transform = state.GetComponent<CTransform>();
    const Vec3 p = transform.GetXYR();
    const Vec3 m = transform.GetCenterWorldXYR();
    auto clamp = [](const CameraRange& range, float value) {
        if (!range.set) return value;
        if (value > range.bounds.y) return range.bounds.y;
        if (value < range.bounds.x) return range.bounds.x;
        return value;
    };
    const Vec3 clamped{clamp(state._range_x, m.x), clamp(state._range_y, m.y), clamp(state._range_r, m.z)};
    // The difference p - m leads from the world centre back to the stored position, so only the
    // clamping moves the camera. With position 0, centre 640 and a maximum of 600, the new
    // position is -40.
    transform.SetXYR({p.x - m.x + clamped.x, p.y - m.y + clamped.y, p.z - m.z + clamped.z});
}

}  // namespace tdl
