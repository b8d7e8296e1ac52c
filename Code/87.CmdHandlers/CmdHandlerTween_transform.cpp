/*
 * Turns the transform commands of a script line into tweens, or, for origin and inverse, into
 * direct writes to CTransform. The Execute functions mostly pick tween types and pass the line to
 * a Handle function, which finds the targets with ReadTargets, checks the value tokens behind them
 * and reads duration and easing. Moves, turns and scales to a given value meet in PushAbsolute;
 * local moves, speeds, accelerations and jumps build their own tweens. Values are checked before
 * any target is touched, so a line rejected as invalid_tokens changes no object, and targets
 * without a transform are passed over.
 */
#include <cmath>
#include <initializer_list>

#include "80.Obj/00/NObj.h"
#include "81.Components/Transform/CTransform.h"
#include "87.CmdHandlers/CmdHandlerTween.h"
#include "87.CmdHandlers/CmdHandlerTween_shared.h"
#include "88.Managers/CommandMgr/CommandHelper.h"
#include "88.Managers/TweenMgr/TweenHelper.h"
#include "89.Misc/HelperNumbers.h"
#include "89.Misc/HelperTokens.h"
#include "90.Utility/Foundation/WideFormat.h"
#include "90.Utility/Log/Log.h"

// The tweens that move, turn, scale, push and throw objects, and the immediate transform
// commands.
namespace tdl::NCommands {

namespace {

using namespace TweenShared;
using DT = TweenInfo::DurationType;
using Types = std::initializer_list<TweenType>;
using Vec3 = CoreMath::Vector3<float>;

constexpr float kMsPerSecond = 1000.f;
constexpr float kHalfTurn = 180.f;
const tstring kUps = L"ups";

// The direction bits of the stop-on-collision words.
enum StopOnCollision : int {
    kStopXPlus = 1,
    kStopXMinus = 2,
    kStopYPlus = 4,
    kStopYMinus = 8,
    kStopZPlus = 16,
    kStopZMinus = 32,
    kStopX = kStopXPlus | kStopXMinus,
    kStopY = kStopYPlus | kStopYMinus,
    kStopZ = kStopZPlus | kStopZMinus,
    kStopAll = kStopX | kStopY | kStopZ,
};

struct Targets {
    NHelper::TokenView span;
    TweenSkipCondition skip = TweenSkipCondition::on_text_skip;
    TweenHelper::TargetObjs found;
};

// The skip option (when the command reads one) and the targets of the line.
Targets ReadTargets(const ParseInfo& info, bool readsSkip) {
    Targets targets{NHelper::TokenView(info.tokens), TweenSkipCondition::on_text_skip, {}};
    // A caller that passes false for `readsSkip` pushes its tweens with skip_none or pushes none,
    // so the default left in `skip` is not used.
    if (readsSkip) targets.skip = TweenHelper::getSkipCondition(targets.span);
    targets.found = TweenHelper::getTargetObjs(targets.span, false);
    return targets;
}

bool IsNumber(NHelper::TokenView span, int index) { return NHelper::checkTokensAreNumbers(span, {index}); }
bool IsPercent(NHelper::TokenView span, int index) { return NHelper::checkTokensArePercents(span, {index}); }
float PercentAt(NHelper::TokenView span, int index) {
    return NHelper::getPercentValue(span[static_cast<std::size_t>(index)]);
}

// Gives null for an object without a transform, which the callers take as the sign to skip it. The
// state is taken with PUSH because origin and inverse write through the pointer.
CTransform* TransformOf(NObj& obj) {
    NState_Abstract& state = obj.GetAbstractState(NStateGetMethod::PUSH);
    return state.HasComponent<CTransform>() ? &state.GetComponent<CTransform>() : nullptr;
}

// One tween per type on each target with a transform, each from the target's current value
// to the given (or, relative, the added) value.
void PushAbsolute(const ParseInfo& info, const Targets& targets, Types types, const std::vector<float>& values,
                  TweenInfo::Duration duration, TweenMethod method) {
    const bool relative = IsRelative(info);
    for (const auto& obj : targets.found.objs) {
        if (!TransformOf(*obj)) continue;
        std::vector<std::vector<float>> init;
        std::vector<std::vector<float>> dest;
        double squared = 0;
        std::size_t k = 0;
        for (const TweenType type : types) {
            init.push_back(TweenHelper::getInitVals(*obj, type));
            // A channel left alone stays marked, relative or not.
            const float value = values[k++];
            dest.push_back(
                TweenHelper::setTweenDestVals(init.back(), {value}, relative && value != TweenHelper::kLeaveAlone));
            const double d = static_cast<double>(dest.back()[0]) - static_cast<double>(init.back()[0]);
            squared += d * d;
        }
        // A copy per object, because targets at different places need different times for the same
        // speed.
        TweenInfo::Duration own = duration;
        if (own.type == DT::unit_per_sec) {
            // The diagonal at the given speed; no speed or no way to go lands at once.
            const double distance = std::sqrt(squared);
            // From (0, 0) to (300, 400) the distance is 500; at 250 units per second that is 500 /
            // 250 * 1000 = 2000 ms. Both axes get these 2000 ms, so they arrive together.
            own.type = DT::total_time_ms;
            own.time = own.time > 0 && distance > 0 ? distance / own.time * kMsPerSecond : 0;
        }
        k = 0;
        for (const TweenType type : types) {
            TweenInfo tween(obj.get(), type, method, own, init[k], dest[k], false);
            ++k;
            PushTo(*obj, tween, targets.skip);
        }
    }
}

// Expects one number per type right after the targets, then the duration. With two types the
// values sit at i + 1 and i + 2 and the duration at i + 3; the easing is taken from the last
// token, wherever that is.
CommandResult HandleMove(const ParseInfo& info, Types types) {
    const Targets targets = ReadTargets(info, true);
    const int i = targets.found.index;
    const int n = static_cast<int>(types.size());
    std::vector<float> values;
    for (int k = 0; k < n; ++k) {
        if (!IsNumber(targets.span, i + 1 + k)) return CommandResult::invalid_tokens;
        values.push_back(FloatAt(targets.span, i + 1 + k));
    }
    PushAbsolute(info, targets, types, values, DurationAt(targets.span, i + n + 1), LastMethod(targets.span));
    return CommandResult::success;
}

// Moves by an offset that runs from 0 to the given distance, not from the object's position, and
// the relative suffix is not looked at. A value such as "50ups" is cut to "50" and gives a tween
// with no end.
CommandResult HandleLocalMove(const ParseInfo& info, Types types) {
    const Targets targets = ReadTargets(info, true);
    const int i = targets.found.index;
    // Just the first type is used further down, so any other count is refused; the size check
    // guards the direct indexing on the next line.
    if (types.size() != 1 || static_cast<int>(targets.span.size()) <= i + 1) return CommandResult::invalid_tokens;
    tstring value = targets.span[static_cast<std::size_t>(i + 1)];
    const std::size_t ups = value.find(kUps);
    const bool endless = ups != tstring::npos;
    if (endless) value.resize(ups);
    if (!NHelper::checkStringIsNumber(value)) return CommandResult::invalid_tokens;
    TweenInfo::Duration duration = DurationAt(targets.span, i + 2);
    // Set after DurationAt so that it overrides whatever unit the duration token had; the time and
    // the one-frame flag are kept.
    if (endless) duration.type = DT::no_end;
    const TweenMethod method = LastMethod(targets.span);
    const float distance = NHelper::parseFloat(value).value_or(0.f);
    for (const auto& obj : targets.found.objs) {
        if (!TransformOf(*obj)) continue;
        TweenInfo tween(obj.get(), *types.begin(), method, duration, {0.f}, {distance}, false);
        PushTo(*obj, tween, targets.skip);
    }
    return CommandResult::success;
}

// A single-axis case of PushAbsolute: a turn from 0 to 90 at 45 units per second takes 90 / 45 *
// 1000 = 2000 ms.
CommandResult HandleRotate(const ParseInfo& info, TweenType type) {
    const Targets targets = ReadTargets(info, true);
    const int i = targets.found.index;
    if (!IsNumber(targets.span, i + 1)) return CommandResult::invalid_tokens;
    PushAbsolute(info, targets, {type}, {FloatAt(targets.span, i + 1)}, DurationAt(targets.span, i + 2),
                 LastMethod(targets.span));
    return CommandResult::success;
}

CommandResult HandleZoomAxis(const ParseInfo& info, TweenType type) {
    const Targets targets = ReadTargets(info, true);
    const int i = targets.found.index;
    if (!IsPercent(targets.span, i + 1)) return CommandResult::invalid_tokens;
    PushAbsolute(info, targets, {type}, {PercentAt(targets.span, i + 1)}, DurationAt(targets.span, i + 2),
                 LastMethod(targets.span));
    return CommandResult::success;
}

// The signed words and the Z and All forms must match exactly, while the plain X and Y words go
// through isCmdOption. Other tokens give 0, which lets getStopOnCollisionFlags scan a whole tail
// without knowing what else is in it.
int StopFlagsOf(const tstring& token) {
    static const std::pair<const wchar_t*, int> kExact[] = {
        {L"stopOnCollisionX+", kStopXPlus},  {L"stopOnCollisionX-", kStopXMinus}, {L"stopOnCollisionY+", kStopYPlus},
        {L"stopOnCollisionY-", kStopYMinus}, {L"stopOnCollisionZ+", kStopZPlus},  {L"stopOnCollisionZ-", kStopZMinus},
        {L"stopOnCollisionZ", kStopZ},       {L"stopOnCollisionAll", kStopAll},
    };
    for (const auto& [word, bits] : kExact) {
        if (token == word) return bits;
    }
    if (isCmdOption(token, L"stopOnCollisionX")) return kStopX;
    if (isCmdOption(token, L"stopOnCollisionY")) return kStopY;
    return 0;
}

// Words may stand in any order and be repeated, since their bits are joined by OR:
// stopOnCollisionX+ with stopOnCollisionY gives 1 | 12 = 13. A start beyond the end yields 0.
int getStopOnCollisionFlags(NHelper::TokenView span, int start) {
    int flags = 0;
    for (int k = std::max(start, 0); k < static_cast<int>(span.size()); ++k) {
        flags |= StopFlagsOf(span[static_cast<std::size_t>(k)]);
    }
    return flags;
}

// Speeds and accelerations: never skipped, and a duration in milliseconds is the time over
// which the value changes, after which it stays.
CommandResult HandlePhysics(const ParseInfo& info, Types types, bool acceleration) {
    const Targets targets = ReadTargets(info, false);
    const int i = targets.found.index;
    if (!IsNumber(targets.span, i + 1)) return CommandResult::invalid_tokens;
    const float value = FloatAt(targets.span, i + 1);
    // Read separately from DurationAt, whose result does not tell whether a duration was there;
    // the position of the collision words depends on it.
    const std::optional<TweenInfo::Duration> given = TweenHelper::getDuration(targets.span, i + 2);
    TweenInfo::Duration duration = DurationAt(targets.span, i + 2);
    if (duration.type == DT::total_time_ms) duration.type = DT::total_time_ms_no_end;
    const auto [hasMethod, method] = TweenHelper::getTweenMethod(targets.span, i + 3);
    // With both duration and method the collision words begin at i + 4, with a duration alone at i
    // + 3, with neither at i + 2.
    const int start = i + 4 - (given ? 0 : 1) - (hasMethod ? 0 : 1);
    const auto flags = static_cast<float>(getStopOnCollisionFlags(targets.span, start));
    for (const auto& obj : targets.found.objs) {
        if (!TransformOf(*obj)) continue;
        for (const TweenType type : types) {
            TweenInfo tween(obj.get(), type, method, duration, {0.f}, {value}, false);
            // The flags sit in the middle of three slots for an acceleration and in the single
            // slot for a speed, so a reader of `extra_data` has to go by the tween type. The
            // largest value, 63, is exact as a float.
            tween.extra_data = acceleration ? std::vector<float>{0.f, flags, 0.f} : std::vector<float>{flags};
            PushTo(*obj, tween, TweenSkipCondition::skip_none);
        }
    }
    return CommandResult::success;
}

// Maps "+" to 1, "-" to -1, and none or a missing token to 0. An unknown word is logged and also
// counts as 0, so the command still goes on.
float getJumpDirection(NHelper::TokenView span, int index) {
    if (index >= static_cast<int>(span.size())) return 0.f;
    const tstring& token = span[static_cast<std::size_t>(index)];
    if (token == L"+") return 1.f;
    if (token == L"-") return -1.f;
    if (isCmdOption(token, L"none")) return 0.f;
    LogOrPrint(fmt::format(L"invalid input: '{}'", token), LOG_ERROR);
    return 0.f;
}

}  // namespace

CommandResult Execute_move(const ParseInfo& info) { return HandleMove(info, {TweenType::MoveX, TweenType::MoveY}); }
CommandResult Execute_movex(const ParseInfo& info) { return HandleMove(info, {TweenType::MoveX}); }
CommandResult Execute_movey(const ParseInfo& info) { return HandleMove(info, {TweenType::MoveY}); }
CommandResult Execute_movez(const ParseInfo& info) { return HandleMove(info, {TweenType::MoveZ}); }
CommandResult Execute_mover(const ParseInfo& info) { return HandleMove(info, {TweenType::MoveR}); }
// Drives the same MoveR channel as `mover`.
CommandResult Execute_layer(const ParseInfo& info) { return HandleMove(info, {TweenType::MoveR}); }
// All three axes share one duration, so a speed applies to the way through space, not to each
// axis.
CommandResult Execute_movexyz(const ParseInfo& info) {
    return HandleMove(info, {TweenType::MoveX, TweenType::MoveY, TweenType::MoveZ});
}
CommandResult Execute_movexyr(const ParseInfo& info) {
    return HandleMove(info, {TweenType::MoveX, TweenType::MoveY, TweenType::MoveR});
}
CommandResult Execute_localmovex(const ParseInfo& info) { return HandleLocalMove(info, {TweenType::LocalMoveX}); }
CommandResult Execute_localmovey(const ParseInfo& info) { return HandleLocalMove(info, {TweenType::LocalMoveY}); }
CommandResult Execute_localmovez(const ParseInfo& info) { return HandleLocalMove(info, {TweenType::LocalMoveZ}); }
CommandResult Execute_rotate(const ParseInfo& info) { return HandleRotate(info, TweenType::RotateZ); }
CommandResult Execute_rotatex(const ParseInfo& info) { return HandleRotate(info, TweenType::RotateX); }
CommandResult Execute_rotatey(const ParseInfo& info) { return HandleRotate(info, TweenType::RotateY); }
CommandResult Execute_rotatez(const ParseInfo& info) { return HandleRotate(info, TweenType::RotateZ); }
CommandResult Execute_zoomx(const ParseInfo& info) { return HandleZoomAxis(info, TweenType::ZoomX); }
CommandResult Execute_zoomy(const ParseInfo& info) { return HandleZoomAxis(info, TweenType::ZoomY); }
CommandResult Execute_zoomz(const ParseInfo& info) { return HandleZoomAxis(info, TweenType::ZoomZ); }
CommandResult Execute_speedx(const ParseInfo& info) { return HandlePhysics(info, {TweenType::SpeedX}, false); }
CommandResult Execute_speedy(const ParseInfo& info) { return HandlePhysics(info, {TweenType::SpeedY}, false); }
CommandResult Execute_speedz(const ParseInfo& info) { return HandlePhysics(info, {TweenType::SpeedZ}, false); }
CommandResult Execute_accelerationx(const ParseInfo& info) {
    return HandlePhysics(info, {TweenType::AccelerationX}, true);
}
CommandResult Execute_accelerationy(const ParseInfo& info) {
    return HandlePhysics(info, {TweenType::AccelerationY}, true);
}
CommandResult Execute_accelerationz(const ParseInfo& info) {
    return HandlePhysics(info, {TweenType::AccelerationZ}, true);
}

CommandResult Execute_zoom(const ParseInfo& info) {
    const Targets targets = ReadTargets(info, true);
    const int i = targets.found.index;
    if (!IsPercent(targets.span, i + 1)) return CommandResult::invalid_tokens;
    const float x = PercentAt(targets.span, i + 1);
    std::vector<float> values{x, x, x};
    int durationAt = i + 2;
    if (IsPercent(targets.span, i + 2)) {
        values[1] = PercentAt(targets.span, i + 2);
        // Without a third percent the depth scale stays as it is.
        values[2] = IsPercent(targets.span, i + 3) ? PercentAt(targets.span, i + 3) : TweenHelper::kLeaveAlone;
        // The duration follows the last percent: i + 2 after one, i + 3 after two, i + 4 after
        // three.
        durationAt = IsPercent(targets.span, i + 3) ? i + 4 : i + 3;
    }
    PushAbsolute(info, targets, {TweenType::ZoomX, TweenType::ZoomY, TweenType::ZoomZ}, values,
                 DurationAt(targets.span, durationAt), LastMethod(targets.span));
    return CommandResult::success;
}

CommandResult Execute_jumpy(const ParseInfo& info) {
    const Targets targets = ReadTargets(info, false);
    const int i = targets.found.index;
    if (!IsNumber(targets.span, i + 1) || !IsNumber(targets.span, i + 2)) return CommandResult::invalid_tokens;
    const float speed = FloatAt(targets.span, i + 1);
    const float gravity = FloatAt(targets.span, i + 2);
    const float landing = getJumpDirection(targets.span, i + 3);
    const float bump = getJumpDirection(targets.span, i + 4);
    for (const auto& obj : targets.found.objs) {
        if (!TransformOf(*obj)) continue;
        // The tween has no end and carries speed and gravity as its starting values. The speed is
        // repeated in `extra_data`, ahead of the landing and bump directions, and a reader depends
        // on that order.
        TweenInfo tween(obj.get(), TweenType::Jump, TweenMethod::Linear, {DT::no_end, 0, false}, {speed, gravity},
                        {0.f, 0.f}, false);
        tween.extra_data = {speed, landing, bump};
        PushTo(*obj, tween, TweenSkipCondition::skip_none);
    }
    return CommandResult::success;
}

CommandResult Execute_origin(const ParseInfo& info) {
    const Targets targets = ReadTargets(info, false);
    const int i = targets.found.index;
    if (!IsNumber(targets.span, i + 1) || !IsNumber(targets.span, i + 2)) return CommandResult::invalid_tokens;
    const bool hasZ = IsNumber(targets.span, i + 3);
    for (const auto& obj : targets.found.objs) {
        CTransform* transform = TransformOf(*obj);
        if (!transform) continue;
        // Without a third number each object keeps its own depth origin, which is why it is read
        // per target.
        const float z = hasZ ? FloatAt(targets.span, i + 3) : transform->GetOrigin().z;
        transform->SetOrigin({FloatAt(targets.span, i + 1), FloatAt(targets.span, i + 2), z});
    }
    return CommandResult::success;
}

CommandResult Execute_inverse(const ParseInfo& info) {
    const Targets targets = ReadTargets(info, false);
    const int i = targets.found.index;
    if (static_cast<int>(targets.span.size()) <= i + 1) return CommandResult::invalid_tokens;
    const tstring& axis = targets.span[static_cast<std::size_t>(i + 1)];
    const bool upDown = isCmdOption(axis, L"up.down");
    const bool leftRight = !upDown && isCmdOption(axis, L"left.right");
    for (const auto& obj : targets.found.objs) {
        CTransform* transform = TransformOf(*obj);
        if (!transform) continue;
        Vec3 rotation = transform->GetRotation();
        // Half a turn is added to the current angle, so a second call restores the first view: 30
        // becomes 210, then 390, with no wrapping here. An axis word that matches neither option
        // writes the rotation back as it was.
        if (upDown) rotation.x += kHalfTurn;
        if (leftRight) rotation.y += kHalfTurn;
        transform->SetRotation(rotation);
    }
    return CommandResult::success;
}

CommandResult Execute_directionTrack(const ParseInfo&) { return CommandResult::success; }

}  // namespace tdl::NCommands
