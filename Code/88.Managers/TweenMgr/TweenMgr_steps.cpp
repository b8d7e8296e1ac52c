/*
 * Picks the step for a tween's kind and writes the result into the components of its object. Value
 * kinds compute their channels from the elapsed time, while speed, acceleration, jump and local
 * move add a distance for the length of the step; acceleration and jump carry their velocity from
 * step to step in the record's extra_data. Apart from tile walks, the kinds that change the
 * position put the object at its new place, ask for the colliders' answer, and then have to write
 * the final position themselves, because the question itself moves the object.
 */
#include <algorithm>
#include <cmath>
#include <span>

#include "00.Core/CoreHelper.h"
#include "00.Core/HostApp.h"
#include "00.Core/VNState/Entities.h"
#include "80.Obj/00/NObj.h"
#include "80.Obj/00/SceneSide.h"
#include "80.Obj/System/Cursor/NCursor.h"
#include "81.Components/Collider/CCollider.h"
#include "81.Components/Colour/CColour.h"
#include "81.Components/Node/CNode.h"
#include "81.Components/TileConfiguration/CTileConfiguration.h"
#include "81.Components/Transform/CTransform.h"
#include "81.Components/Tween/CTweenCtrl.h"
#include "81.Components/Volume/CVolume.h"
#include "88.Managers/InputMgr/InputMgr.h"
#include "88.Managers/TweenMgr/TweenHelper.h"
#include "88.Managers/TweenMgr/TweenMgr.h"
#include "89.Misc/HelperNumbers.h"
#include "90.Utility/Check/FailedCheck.h"
#include "90.Utility/Foundation/WideFormat.h"
#include "90.Utility/Math/ColourHSL.h"

// The step of each tween kind: what it writes into its object for an elapsed time, and the
// stops at immovable colliders of the kinds that move an object.
namespace tdl {

namespace {

using Vec3 = CoreMath::Vector3<float>;

constexpr int kChannelMax = 255;
constexpr float kMsPerSecond = 1000.f;
constexpr float kQuarter = 0.25f;

// The object a tween drives; a failed check and none for a tween on a variable.
NObj* TargetObject(const TweenInfo& tween) {
    if (!TDL_CHECK_AS(std::holds_alternative<NObj*>(tween.target), "std::holds_alternative<NObj*>(tweenInfo.target)")) {
        return nullptr;
    }
    return std::get<NObj*>(tween.target);
}

// The state holding the component T that the step writes; none without it.
template <class T>
NState_Abstract* StateWith(const TweenInfo& tween, NStateGetMethod method = NStateGetMethod::GET) {
    NObj* obj = TargetObject(tween);
    if (!obj) return nullptr;
    NState_Abstract& state = obj->GetAbstractState(method);
    return state.HasComponent<T>() ? &state : nullptr;
}

// The index must lie inside both vectors. applyTween has compared their sizes and each step checks
// the count of one of them, which covers the other.
double Channel(const TweenInfo& tween, double elapsed_ms, float current, std::size_t index) {
    return CTweenMgr::interpolate(tween, elapsed_ms, current, tween.initVals[index], tween.destVals[index],
                                  tween._duration_ms);
}

// A colour channel: whole, within 0 to 255 (an overshooting curve stops at the end of the
// scale instead of wrapping round).
float ColourChannel(double value) {
    return static_cast<float>(std::clamp(NHelper::doubleToInt32(value), 0, kChannelMax));
}

// A volume: whole and never below 0; above 100 % it stays as it is.
float VolumeValue(double value) { return static_cast<float>(std::max(NHelper::doubleToInt32(value), 0)); }

// Gives 0 for 0, so the collision probe leaves an axis without movement where it is.
float Sign(float value) { return static_cast<float>((value > 0.f) - (value < 0.f)); }

bool IsZero(const Vec3& v) { return v.x == 0.f && v.y == 0.f && v.z == 0.f; }

// The axis (0 x, 1 y, 2 z) of a kind that moves along one axis.
float& Axis(Vec3& v, int axis) { return axis == 0 ? v.x : (axis == 1 ? v.y : v.z); }

// Whether the side blocks a move of sign `direction` along the axis.
bool Opposes(int side, int axis, float direction) {
    // The plus sides of the axes 0, 1 and 2 are 1, 3 and 5, and each minus side is one higher. For
    // side 4 and axis 1, `plus` is 3, so the side matches `plus + 1` and blocks a negative
    // direction. A direction of 0 is blocked by no side.
    const int plus = CTweenMgr::kBlockedXPlus + axis * 2;
    return (side == plus && direction > 0.f) || (side == plus + 1 && direction < 0.f);
}

bool InGameplay() { return CoreHelper::IsGameplayMode(); }

// A tween that moves the mouse cursor in play mode takes the platform's pointer along, to
// the window pixel of the cursor's position.
void WarpPointerToCursor(const TweenInfo& tween, CTransform& transform) {
    if (!InGameplay() || !CoreHelper::SysVars_Exists()) return;
    const std::shared_ptr<NCursor>& cursor = CoreHelper::Entities().pMouseCursor;
    HostApp* host = CoreHelper::App();
    // The caller has already fetched the object's state from this target, so std::get finds an
    // object here.
    if (!cursor || !host || static_cast<NObj*>(cursor.get()) != std::get<NObj*>(tween.target)) return;
    const CoreMath::Vector2<float> window = CInputMgr::TdlToWindowPosition(transform.GetXY());
    host->WarpPointer({NHelper::floatToInt32(window.x), NHelper::floatToInt32(window.y)});
}

// A rotation or scale channel: one axis (from the kind's offset to `first`) of a vector the
// transform gives and takes.
template <Vec3 (CTransform::*Get)() const, void (CTransform::*Set)(const Vec3&)>
std::uint8_t WriteAxis(TweenInfo& tween, double elapsed_ms, TweenType first) {
    NState_Abstract* state = StateWith<CTransform>(tween);
    if (!state || !TDL_CHECK_AS(tween.initVals.size() == 1, "initVals.size() == 1")) return CTweenMgr::kEnded;
    CTransform& transform = state->GetComponent<CTransform>();
    Vec3 value = (transform.*Get)();
    // The distance in the enum selects the axis: RotateY is one past RotateX and gives y. The
    // reference points into `value`, so the old channel serves as `current` and the two other axes
    // go back unchanged.
    float& channel = Axis(value, static_cast<int>(tween.tweenType) - static_cast<int>(first));
    channel = static_cast<float>(Channel(tween, elapsed_ms, channel, 0));
    (transform.*Set)(value);
    return CTweenMgr::kRunning;
}

// The velocity (the record's first working value) grows by the acceleration over the step;
// the distance the step covers.
float Accelerate(TweenInfo& tween, float acceleration, float step_ms) {
    const float seconds = step_ms / kMsPerSecond;
    const float before = tween.extra_data[0];
    // The new velocity is stored for the next step, and both velocities go into the distance. At
    // 100 with an acceleration of -200, a step of 500 ms leaves 100 - 200 * 0.5 = 0.
    tween.extra_data[0] = before + acceleration * seconds;
    return TweenHelper::getStepDistance(before, tween.extra_data[0], seconds);
}

// An object pushed along one axis, and the immovable colliders' answer to it.
struct Pushed {
    Vec3 from;
    Vec3 to;
    CTweenMgr::Corrected corrected;
};

// Moves one axis and leaves the others alone. On return the transform may stand at a position that
// was merely tried, so each caller has to set the one it decides on.
Pushed PushAlong(NState_Abstract& state, const TweenInfo& tween, int axis, float distance) {
    CTransform& transform = state.GetComponent<CTransform>();
    Pushed pushed{transform.GetXYZ(), transform.GetXYZ(), {}};
    Axis(pushed.to, axis) += distance;
    transform.SetXYZ(pushed.to);
    pushed.corrected = CTweenMgr::position_xyz_after_any_immovable_collision(state, pushed.from, pushed.to, tween);
    return pushed;
}

// A lasting speed along the axis (a speed kind whose values are as its command makes them).
bool IsSpeedAlong(const TweenInfo& tween, int axis) {
    // The size tests let SpeedNow and StopSpeedsOnLanding read the first elements without further
    // checks. The single extra value holds the stop flags.
    return static_cast<int>(tween.tweenType) == static_cast<int>(TweenType::SpeedX) + axis &&
           tween.initVals.size() == 1 && tween.destVals.size() == 1 && tween.extra_data.size() == 1;
}

float SpeedNow(const TweenInfo& speed) {
    // Evaluated on the speed's own clock and with its start as `current`, as its own step does, so
    // both get the same speed for the same time.
    return static_cast<float>(Channel(speed, speed.passed_ms, speed.initVals[0], 0));
}

// The stop flag of a blocked side: 1 for +x, 2 for -x, 4 for +y, 8 for -y, 16 for +z, 32 for -z.
int StopFlag(int side) { return side == CTweenMgr::kNotBlocked ? 0 : 1 << (side - 1); }

// A step of the object's acceleration or jump covered `distance` along the axis and met an
// immovable collider on `side`. When the object as a whole moved into it (that distance and
// its lasting speeds along the axis over the step, together), it has landed there: each of
// those speeds whose stop flags name the side drops to nothing, so that it ends at its next
// step without moving the object. Else the speed would lift the object off again as soon as
// the landing stopped the acceleration, and it would bounce for ever. An object that only
// rests against the collider while its speeds carry it away (a jump off the floor) keeps them.
void StopSpeedsOnLanding(NState_Abstract& state, int axis, int side, float distance, float step_ms) {
    if (side == CTweenMgr::kNotBlocked || !state.HasComponent<CTweenCtrl>()) return;
    const std::span<TweenInfo> tweens = state.GetComponent<CTweenCtrl>().RunningTweens();
    // Starts with the distance of the step just made and adds what each lasting speed covers in
    // the same time, so the sign tells where the object goes as a whole.
    float moved = distance;
    for (const TweenInfo& tween : tweens) {
        if (IsSpeedAlong(tween, axis)) moved += SpeedNow(tween) * step_ms / kMsPerSecond;
    }
    // A fall of -3 with a speed of 100 over 20 ms gives -3 + 2 = -1, which runs into side 4 (-y)
    // and counts as a landing. With a speed of 200 the sum is +1: the object is leaving the floor
    // and its speeds stay.
    if (!Opposes(side, axis, moved)) return;
    for (TweenInfo& tween : tweens) {
        if (!IsSpeedAlong(tween, axis) || (NHelper::floatToInt32(tween.extra_data[0]) & StopFlag(side)) == 0) continue;
        // Equal values are what execTween takes for a tween that changes nothing. The record is
        // altered and not removed, since the span is still being walked.
        tween.initVals[0] = 0.f;
        tween.destVals[0] = 0.f;
    }
}

}  // namespace

std::uint8_t CTweenMgr::applyTween(TweenInfo& tween, double elapsed_ms, double step_ms) {
    // The steps rely on this: most check the count of one vector and then read both.
    if (!TDL_CHECK_AS(tween.initVals.size() == tween.destVals.size(),
                      "tweenInfo.initVals.size() == tweenInfo.destVals.size()")) {
        return kEnded;
    }
    // The clock goes on in execTween, so such a tween still ends by its time, just without a
    // write.
    if (tween.method == TweenMethod::NoApply) return kRunning;
    const auto step = static_cast<float>(step_ms);
    switch (tween.tweenType) {
        case TweenType::Colour: return applyTween_Colour(tween, elapsed_ms);
        case TweenType::HSL: return applyTween_HSL(tween, elapsed_ms);
        case TweenType::SpeedX:
        case TweenType::SpeedY:
        case TweenType::SpeedZ: return applyTween_Speed(tween, elapsed_ms, step);
        case TweenType::AccelerationX:
        case TweenType::AccelerationY:
        case TweenType::AccelerationZ: return applyTween_Acceleration(tween, elapsed_ms, step);
        case TweenType::MoveX:
        case TweenType::MoveY:
        case TweenType::MoveZ:
        case TweenType::MoveR: return applyTween_Move(tween, elapsed_ms);
        case TweenType::LocalMoveX:
        case TweenType::LocalMoveY:
        case TweenType::LocalMoveZ: return applyTween_LocalMove(tween, step);
        case TweenType::TileMoveX:
        case TweenType::TileMoveY: return applyTween_TileMove(tween, elapsed_ms);
        case TweenType::RotateX:
        case TweenType::RotateY:
        case TweenType::RotateZ: return applyTween_Rotate(tween, elapsed_ms);
        case TweenType::ZoomX:
        case TweenType::ZoomY:
        case TweenType::ZoomZ: return applyTween_Zoom(tween, elapsed_ms);
        case TweenType::Volume:
        case TweenType::Shader: return applyTween_Volume(tween, elapsed_ms);
        case TweenType::VarChange: return applyTween_VarChange(tween, elapsed_ms);
        case TweenType::DelayedDestroy: return applyTween_DelayedDestroy(tween, elapsed_ms);
        case TweenType::Jump: return applyTween_Jump(tween, step);
        case TweenType::NoEffect: return kRunning;
        // A kind without a step is a failed check, yet it runs on and can still end by its time.
        default: TDL_CHECK(false); return kRunning;
    }
}

std::uint8_t CTweenMgr::applyTween_Colour(TweenInfo& tween, double elapsed_ms) {
    NState_Abstract* state = StateWith<CColour>(tween);
    if (!state || !TDL_CHECK_AS(tween.initVals.size() == 4, "initVals.size() == 4")) return kEnded;
    CColour& colour = state->GetComponent<CColour>();
    const CoreMath::Colour cur = colour.GetColour();
    // Each channel gets its own present value as `current`, so a channel marked "leave alone" is
    // written back as it was: a fade can give an alpha and leave red, green and blue to others.
    colour.SetColour(
        {ColourChannel(Channel(tween, elapsed_ms, cur.r, 0)), ColourChannel(Channel(tween, elapsed_ms, cur.g, 1)),
         ColourChannel(Channel(tween, elapsed_ms, cur.b, 2)), ColourChannel(Channel(tween, elapsed_ms, cur.a, 3))});
    return kRunning;
}

std::uint8_t CTweenMgr::applyTween_HSL(TweenInfo& tween, double elapsed_ms) {
    NState_Abstract* state = StateWith<CColour>(tween);
    // Three values are used. A fourth, as getInitVals supplies, is accepted and ignored.
    if (!state || !TDL_CHECK_AS(tween.initVals.size() >= 3, "initVals.size() >= 3")) return kEnded;
    CColour& colour = state->GetComponent<CColour>();
    const CoreMath::Colour cur = colour.GetColour();
    // The present colour in HSL serves as `current` for the channels; start and end come from the
    // record.
    const CoreMath::ColourHSL hsl(cur);
    const auto whole = [&](double current, std::size_t index) {
        return static_cast<float>(
            NHelper::doubleToInt32(Channel(tween, elapsed_ms, static_cast<float>(current), index)));
    };
    CoreMath::Colour next = CoreMath::ColourHSL(whole(hsl.h, 0), whole(hsl.s, 1), whole(hsl.l, 2)).ToColour();
    // The conversion carries no alpha of the tween's own, so the present one is put back. Without
    // this line a fade running beside an HSL tween would lose its value.
    next.a = cur.a;
    colour.SetColour(next);
    return kRunning;
}

std::uint8_t CTweenMgr::applyTween_Rotate(TweenInfo& tween, double elapsed_ms) {
    return WriteAxis<&CTransform::GetRotation, &CTransform::SetRotation>(tween, elapsed_ms, TweenType::RotateX);
}

std::uint8_t CTweenMgr::applyTween_Zoom(TweenInfo& tween, double elapsed_ms) {
    return WriteAxis<&CTransform::GetScale, &CTransform::SetScale>(tween, elapsed_ms, TweenType::ZoomX);
}

std::uint8_t CTweenMgr::applyTween_Volume(TweenInfo& tween, double elapsed_ms) {
    NState_Abstract* state = StateWith<CVolume>(tween);
    if (!state || !TDL_CHECK_AS(tween.initVals.size() == 1, "initVals.size() == 1")) return kEnded;
    CVolume& volume = state->GetComponent<CVolume>();
    // Computed from the elapsed time and not added up step by step, so rounding to whole numbers
    // does not pile up over a long fade.
    volume.val = VolumeValue(Channel(tween, elapsed_ms, volume.val, 0));
    return kRunning;
}

std::uint8_t CTweenMgr::applyTween_Move(TweenInfo& tween, double elapsed_ms) {
    NState_Abstract* state = StateWith<CTransform>(tween);
    if (!state || !TDL_CHECK_AS(tween.initVals.size() == 1, "initVals.size() == 1")) return kEnded;
    CTransform& transform = state->GetComponent<CTransform>();
    const Vec3 cur = transform.GetXYZ();
    Vec3 next = cur;
    // Depth is the default, because MoveZ and MoveR both end up writing z.
    int axis = 2;
    switch (tween.tweenType) {
        case TweenType::MoveX:
            axis = 0;
            next.x = static_cast<float>(Channel(tween, elapsed_ms, cur.x, 0));
            break;
        case TweenType::MoveY:
            axis = 1;
            next.y = static_cast<float>(Channel(tween, elapsed_ms, cur.y, 0));
            break;
        case TweenType::MoveZ: next.z = static_cast<float>(Channel(tween, elapsed_ms, cur.z, 0)); break;
        default:
            // The record holds r values, so the present z is turned into r before interpolating
            // and the result is turned back. Mixing the units would break both "leave alone" and
            // the Linear rule, which compare with `current`.
            next.z =
                static_cast<float>(Channel(tween, elapsed_ms, cur.z * CTransform::z_to_r(), 0)) * CTransform::r_to_z();
            break;
    }
    Vec3 before = cur;
    // The sign of the movement in this step, not of the whole tween. A step that changes nothing
    // gives 0, which no side can block.
    const float moved = Axis(next, axis) - Axis(before, axis);
    transform.SetXYZ(next);
    const Corrected corrected = position_xyz_after_any_immovable_collision(*state, cur, next, tween);
    // Needed even without a collision, because the test may have left the transform at its probe
    // position.
    transform.SetXYZ(corrected.position);
    // Comes after the correction, so the pointer stops at the collider together with the cursor.
    WarpPointerToCursor(tween, transform);
    // The tween ends early only when the collider stands in the way of its own axis.
    return Opposes(corrected.side, axis, moved) ? kEnded : kRunning;
}

std::uint8_t CTweenMgr::applyTween_Speed(TweenInfo& tween, double elapsed_ms, float step_ms) {
    // Outside play mode the speed stays in place without moving the object.
    if (!InGameplay()) return kRunning;
    NState_Abstract* state = StateWith<CTransform>(tween, NStateGetMethod::PUSH);
    if (!state || !TDL_CHECK_AS(tween.destVals.size() == 1, "tweenInfo.destVals.size() == 1") ||
        !TDL_CHECK_AS(tween.extra_data.size() == 1, "tweenInfo.extra_data.size() == 1")) {
        return kEnded;
    }
    const int axis = static_cast<int>(tween.tweenType) - static_cast<int>(TweenType::SpeedX);
    // The object stores no speed of its own, so the start value stands in for `current`. A
    // destination marked "leave alone" therefore means a constant speed.
    const auto speed = static_cast<float>(Channel(tween, elapsed_ms, tween.initVals[0], 0));
    // Speeds are units per second: 200 over a step of 16 ms moves 200 * 16 / 1000 = 3.2 units.
    const Pushed pushed = PushAlong(*state, tween, axis, speed * step_ms / kMsPerSecond);
    const bool blocked = Opposes(pushed.corrected.side, axis, speed);
    state->GetComponent<CTransform>().SetXYZ(blocked ? pushed.corrected.position : pushed.to);
    // A speed that runs into a collider is over; it does not resume when the way becomes free.
    return blocked ? kEnded : kRunning;
}

std::uint8_t CTweenMgr::applyTween_Acceleration(TweenInfo& tween, double elapsed_ms, float step_ms) {
    if (!InGameplay()) return kRunning;
    NState_Abstract* state = StateWith<CTransform>(tween, NStateGetMethod::PUSH);
    if (!state || !TDL_CHECK_AS(tween.destVals.size() == 1, "tweenInfo.destVals.size() == 1") ||
        !TDL_CHECK_AS(tween.extra_data.size() == 3, "tweenInfo.extra_data.size() == 3")) {
        return kEnded;
    }
    // The three acceleration kinds stand in axis order in the enum, so the difference is the axis
    // index.
    const int axis = static_cast<int>(tween.tweenType) - static_cast<int>(TweenType::AccelerationX);
    const auto acceleration = static_cast<float>(Channel(tween, elapsed_ms, tween.initVals[0], 0));
    // The first extra value is the velocity, which this call updates before the object is pushed.
    // The second holds the stop flags read below.
    const float distance = Accelerate(tween, acceleration, step_ms);
    const Pushed pushed = PushAlong(*state, tween, axis, distance);
    const Corrected& corrected = pushed.corrected;
    // Takes the distance of this step and not the velocity, which may be reset a few lines further
    // down.
    StopSpeedsOnLanding(*state, axis, corrected.side, distance, step_ms);
    const int flags = NHelper::floatToInt32(tween.extra_data[1]);
    // The same bits as in StopFlag: 1 and 2 for the sides of x, 4 and 8 for those of y.
    constexpr int kStopX = 1 | 2;
    constexpr int kStopY = 4 | 8;
    const bool xContact = corrected.side == kBlockedXPlus || corrected.side == kBlockedXMinus;
    const bool yContact = corrected.side == kBlockedYPlus || corrected.side == kBlockedYMinus;
    // Without this reset the velocity would go on growing while the object rests on the floor, and
    // it would drop at full speed once the floor is gone.
    if ((xContact && (flags & kStopX)) || (yContact && (flags & kStopY))) tween.extra_data[0] = 0.f;
    // With a velocity of 0 the object returns to where the step began, so one that has been
    // stopped holds its place and does not take a new correction at every step.
    state->GetComponent<CTransform>().SetXYZ(tween.extra_data[0] == 0.f ? pushed.from : corrected.position);
    // Contact does not end an acceleration. The next step builds up velocity from 0 again, so an
    // object starts to fall when its support disappears.
    return kRunning;
}

std::uint8_t CTweenMgr::applyTween_Jump(TweenInfo& tween, float step_ms) {
    if (!InGameplay()) return kRunning;
    NState_Abstract* state = StateWith<CTransform>(tween, NStateGetMethod::PUSH);
    if (!state || !TDL_CHECK_AS(tween.initVals.size() == 2, "tweenInfo.initVals.size() == 2") ||
        !TDL_CHECK_AS(tween.extra_data.size() == 3, "tweenInfo.extra_data.size() == 3")) {
        return kEnded;
    }
    // The second start value is the jump's acceleration, and the velocity is kept in the first
    // extra value. Nothing is interpolated here, so the elapsed time is not needed.
    const float distance = Accelerate(tween, tween.initVals[1], step_ms);
    const Pushed pushed = PushAlong(*state, tween, 1, distance);
    const Corrected& corrected = pushed.corrected;
    StopSpeedsOnLanding(*state, 1, corrected.side, distance, step_ms);
    // The signs name sides of y: a negative value answers to contact on -y, a positive one to
    // contact on +y, and 0 to neither. `landing` ends the jump, whereas `bump` only takes its
    // velocity away.
    const float landing = tween.extra_data[1];
    const float bump = tween.extra_data[2];
    bool ended = false;
    // The distance must point into the collider, so a jump that starts on the floor is not ended
    // by the floor it is leaving.
    if (corrected.side == kBlockedYMinus && distance < 0.f) {
        ended = landing < 0.f;
        if (!ended && bump < 0.f) tween.extra_data[0] = 0.f;
    } else if (corrected.side == kBlockedYPlus && distance > 0.f) {
        ended = landing > 0.f;
        // With a landing of -1 and a bump of 1, an object that rises into a collider loses its
        // velocity, falls under the acceleration from the next step on, and ends the jump when it
        // meets a collider below.
        if (!ended && bump > 0.f) tween.extra_data[0] = 0.f;
    }
    state->GetComponent<CTransform>().SetXYZ(corrected.side != kNotBlocked ? corrected.position : pushed.to);
    return ended ? kEnded : kRunning;
}

std::uint8_t CTweenMgr::applyTween_LocalMove(TweenInfo& tween, float step_ms) {
    NState_Abstract* state = StateWith<CTransform>(tween);
    if (!state || !TDL_CHECK_AS(tween.destVals.size() == 1, "tweenInfo.destVals.size() == 1")) return kEnded;
    const float destination = tween.destVals[0];
    // The whole distance is the case of a timed move without length, which is made in a single
    // step.
    float distance = destination;
    if (tween.duration.type == TweenInfo::DurationType::no_end) {
        // Without an end the value is a speed per second: 100 over a step of 20 ms moves 2 units.
        distance = destination * step_ms / kMsPerSecond;
    } else if (tween._duration_ms > 0) {
        // With a duration the value is the total distance: 100 over 500 ms moves 100 * 20 / 500 =
        // 4 units in a step of 20 ms.
        distance = static_cast<float>(destination * step_ms / tween._duration_ms);
    }
    const int axis = static_cast<int>(tween.tweenType) - static_cast<int>(TweenType::LocalMoveX);
    Vec3 delta;
    Axis(delta, axis) = distance;
    Vec3 unit;
    // Just the direction of the move, of length 1, to be turned into world axes below.
    Axis(unit, axis) = Sign(destination);
    CTransform& transform = state->GetComponent<CTransform>();
    const Vec3 cur = transform.GetXYZ();
    transform.MoveLocal(delta);
    const Vec3 direction = transform.TransformVectorExtraRotation(unit, {});
    // Read back from the transform, because a move along the object's own axis can change more
    // than one world coordinate.
    const Vec3 next = transform.GetXYZ();
    const Corrected corrected = position_xyz_after_any_immovable_collision(*state, cur, next, tween);
    // All three world axes are tested for the same reason. If the object is turned so that its own
    // x points along world y, a collider on a y side is what stops it.
    const bool blocked = Opposes(corrected.side, 0, direction.x) || Opposes(corrected.side, 1, direction.y) ||
                         Opposes(corrected.side, 2, direction.z);
    transform.SetXYZ(blocked ? corrected.position : next);
    return blocked ? kEnded : kRunning;
}

std::uint8_t CTweenMgr::applyTween_TileMove(TweenInfo& tween, double elapsed_ms) {
    NState_Abstract* state = StateWith<CTransform>(tween);
    if (!state || !TDL_CHECK_AS(tween.initVals.size() == 1, "initVals.size() == 1")) return kEnded;
    const bool alongX = tween.tweenType == TweenType::TileMoveX;
    CTransform& transform = state->GetComponent<CTransform>();
    CoreMath::Vector2<float> xy = transform.GetXY();
    // A reference into `xy`, so the coordinate across the walk is written back unchanged.
    float& moved = alongX ? xy.x : xy.y;
    moved = static_cast<float>(Channel(tween, elapsed_ms, moved, 0));
    transform.SetXY(xy);
    // Without a tile configuration this is a plain move along one axis.
    if (!state->HasComponent<CTileConfiguration>()) return kRunning;
    CTileConfiguration& tiles = state->GetComponent<CTileConfiguration>();
    if (tiles.destination_route.empty()) return kRunning;
    const std::optional<SceneSide::TilePixel> pixel =
        SceneSide::Installed().TilePixelOf(tiles.destination_route.front());
    // A tile without a pixel position leaves the route as it is, and the object still moves.
    if (!pixel) return kRunning;
    const Vec3 center = transform.GetCenterWorldXYZ();
    // A tile counts as reached within a quarter of its size along the walk: for a tile 64 wide
    // that is less than 16 from its centre.
    const float quarterTile = static_cast<float>(alongX ? pixel->size.x : pixel->size.y) * kQuarter;
    // The object's set offset is taken out first. With a tile centre at 320 and an offset of 8, an
    // object centred at 328 stands exactly on the tile.
    const float position = alongX ? center.x - static_cast<float>(tiles.offset_from_tile_center.x)
                                  : center.y - static_cast<float>(tiles.offset_from_tile_center.y);
    const float target = static_cast<float>(alongX ? pixel->center.x : pixel->center.y);
    if (std::abs(position - target) < quarterTile) {
        // The current tile changes while the object is still arriving, and at most one tile is
        // taken off the route in a step. If the last one goes here, FinishTileWalk finds the route
        // empty and just runs the command.
        tiles.SetCurrentTileXY(tiles.destination_route.front());
        tiles.destination_route.pop_front();
    }
    return kRunning;
}

CTweenMgr::Corrected CTweenMgr::applyBlockedSide(Vec3 position, Vec3 movement, int side, float correction) {
    // Without movement no axis can be opposed, so the contact is reported but the position is not
    // shifted.
    if (IsZero(movement)) return {position, side};
    for (int axis = 0; axis < 3; ++axis) {
        if (Opposes(side, axis, Axis(movement, axis))) {
            // The correction is added with its sign: at x 105, moving towards +x, an amount of -5
            // gives 100. The first axis that opposes the side is the one that does, as a side
            // belongs to a single axis.
            Axis(position, axis) += correction;
            return {position, side};
        }
    }
    // Dropping the side lets an object move away from, or along, a collider it touches.
    return {position, kNotBlocked};
}

CTweenMgr::Corrected CTweenMgr::position_xyz_after_any_immovable_collision(NState_Abstract& state, Vec3 from, Vec3 to,
                                                                           const TweenInfo& tween) {
    SceneSide& scene = SceneSide::Installed();
    CTransform& transform = state.GetComponent<CTransform>();
    const Vec3 movement{to.x - from.x, to.y - from.y, to.z - from.z};
    // The first child that passes the tests below decides alone, since the loop returns after
    // asking for it. The state must hold a node and a transform.
    for (const auto& child : state.GetComponent<CNode>().GetChildren()) {
        if (!TDL_CHECK_AS(child != nullptr, "child_p")) continue;
        if (child->getRunState() != NRunState::alive || child->getNType() != NType::collider_rect) continue;
        NState_Abstract& childState = child->GetAbstractState();
        if (!childState.HasComponent<CCollider>()) continue;
        CCollider& collider = childState.GetComponent<CCollider>();
        if (!collider._data.prevent_entry) continue;
        // The scene is given the collider but no position, so the object itself has to be moved to
        // the place in question before asking.
        const auto ask = [&](const Vec3& at) {
            transform.SetXYZ(at);
            return scene.ImmovableCorrection(child->getName(), collider, tween.screenspace_name);
        };
        if (!IsZero(movement)) {
            // One unit on each axis that moves: from (10, 20, 0) to (10, -5, 0) the probe is (10,
            // 19, 0). It finds a collider the object already touches, which a long step could
            // carry it right through.
            const Vec3 probe{from.x + Sign(movement.x), from.y + Sign(movement.y), from.z + Sign(movement.z)};
            const SceneSide::Correction atProbe = ask(probe);
            if (atProbe.side != kNotBlocked) {
                const Corrected corrected = applyBlockedSide(probe, movement, atProbe.side, atProbe.amount);
                // The object then stays next to its start instead of going to `to`. A contact at
                // the probe that does not oppose the move is ignored, and the end position is
                // tested as usual.
                if (corrected.side != kNotBlocked) return corrected;
            }
        }
        const SceneSide::Correction atEnd = ask(to);
        if (atEnd.side == kNotBlocked) return {to, kNotBlocked};
        // Here the correction starts from the end of the move, so the object keeps the part of its
        // way up to the collider.
        return applyBlockedSide(to, movement, atEnd.side, atEnd.amount);
    }
    // An object without such a collider child moves freely, and its transform has not been touched
    // here.
    return {to, kNotBlocked};
}

}  // namespace tdl
