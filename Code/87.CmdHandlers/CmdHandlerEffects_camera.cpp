/*
 * Changes the scene's camera from script lines: its projection mode, the object it follows, the
 * bounds of its view and its reset. The handlers share the one camera among the entities and fail
 * without it, except for the reset, which creates it. A follow line collects its values in a local
 * settings object and hands that over whole, so a malformed line leaves the current follow
 * unchanged. Snapping to the target comes after that hand-over, because it has to use the new
 * target.
 */
#include "00.Core/CoreHelper.h"
#include "00.Core/VNState/Entities.h"
#include "80.Obj/Camera/NCamera.h"
#include "81.Components/Tween/CTweenCtrl.h"
#include "87.CmdHandlers/CmdHandlerEffects.h"
#include "87.CmdHandlers/CmdHandlerScript_shared.h"
#include "88.Managers/CommandMgr/CommandHelper.h"
#include "89.Misc/HelperNumbers.h"
#include "89.Misc/HelperTokens.h"

namespace tdl::NCommands {

namespace {

using ScriptShared::EvalText;
using ScriptShared::LeadingInteger;

constexpr int kFirstArgument = 1;
// camera_mode: the values that choose the 2D camera and the 3D camera.
constexpr int kMode2D = 0;
constexpr int kMode3DLow = 2;
constexpr int kMode3DHigh = 3;
constexpr int kCamera3D = 2;
constexpr int kNearToken = 2;
constexpr int kFarToken = 3;
// cameraFollow: the smoothing time when the line gives none.
constexpr float kFollowDefaultMs = 300.f;
// cameraFollow3D: distance, three extra rotations and two offsets, then the optional time.
constexpr int kFollow3DNumbers = 6;
// The command, the target and six numbers make eight tokens, so index 8 is the first place after
// them.
constexpr std::size_t kFollow3DLeastTokens = 8;
constexpr int kFollow3DTimeToken = 8;
constexpr const wchar_t* kStartAtTarget = L"startAtTarget";

NCamera* Camera() { return CoreHelper::Entities().pCamera.get(); }

const tstring& Token(const ParseInfo& info, std::size_t index) { return info.tokens[index]; }

// Does not test the index, so an optional token has to pass IsNumberAt first; text that does not
// parse gives 0.
float NumberAt(const ParseInfo& info, std::size_t index) {
    return NHelper::parseFloat(Token(info, index)).value_or(0.f);
}

bool IsNumberAt(const ParseInfo& info, std::size_t index) {
    return index < info.tokens.size() && NHelper::checkStringIsNumber(Token(info, index));
}

// "false" as the target ends every follow.
bool EndsFollowing(const ParseInfo& info, NCamera& camera) {
    // Compares the token as written, before evaluation: an expression that evaluates to "false" is
    // taken as a target's name instead.
    if (Token(info, kFirstArgument) != L"false") return false;
    camera.ClearFollowTarget();
    return true;
}

void SnapWhenAsked(const ParseInfo& info, NCamera& camera) {
    // Only the last token is examined, so the word has no effect anywhere else on the line.
    if (isCmdOption(info.tokens.back(), kStartAtTarget)) camera.SnapToFollowTarget();
}

// The pointer to member selects the axis, so the three range commands share the same checks and
// steps.
CommandResult SetRange(const ParseInfo& info, CameraRange sCamera::*range) {
    if (!NHelper::checkTokensAreNumbers(info.tokens, {kFirstArgument, kFirstArgument + 1})) {
        return CommandResult::invalid_tokens;
    }
    NCamera* camera = Camera();
    if (!camera) return CommandResult::failed;
    CameraRange& target = camera->GetState(NStateGetMethod::PUSH).*range;
    target.bounds = {NumberAt(info, kFirstArgument), NumberAt(info, kFirstArgument + 1)};
    // Puts a range back in use that cameraRangeReset had switched off.
    target.set = true;
    return CommandResult::success;
}

}  // namespace

CommandResult Execute_camera_mode(const ParseInfo& info) {
    if (!NHelper::checkTokensAreNumbers(info.tokens, {kFirstArgument})) return CommandResult::invalid_tokens;
    const int value = LeadingInteger(Token(info, kFirstArgument));
    if (value != kMode2D && value != kMode3DLow && value != kMode3DHigh) return CommandResult::invalid_tokens;
    NCamera* camera = Camera();
    if (!camera) return CommandResult::failed;
    CameraMode& mode = camera->GetState(NStateGetMethod::PUSH)._mode;
    // 2 and 3 are stored as the same type, so the state does not show which of them the line used.
    mode.type = value == kMode2D ? CameraMode::k2D : kCamera3D;
    // Both distances or neither: a near value alone is ignored rather than combined with the far
    // one already stored.
    if (IsNumberAt(info, kNearToken) && IsNumberAt(info, kFarToken)) {
        mode._near = NumberAt(info, kNearToken);
        mode._far = NumberAt(info, kFarToken);
    }
    return CommandResult::success;
}

CommandResult Execute_cameraFollow(const ParseInfo& info) {
    NCamera* camera = Camera();
    if (!camera) return CommandResult::failed;
    // Comes before the token count check, because ending a follow takes only two tokens.
    if (EndsFollowing(info, *camera)) return CommandResult::success;
    if (info.tokens.size() < 3) return CommandResult::invalid_tokens;
    CameraFollowSettings settings;
    settings.approx_time_to_target_ms = kFollowDefaultMs;
    settings.target_name = EvalText(Token(info, kFirstArgument));
    if (settings.target_name.empty()) return CommandResult::invalid_tokens;
    // The axis words in the order x, y, r, each optional.
    std::size_t at = kFirstArgument + 1;
    // The r axis is kept in the z members, so index 2 stands for r in all three arrays.
    bool* const axes[] = {&settings.follow_xyr.x, &settings.follow_xyr.y, &settings.follow_xyr.z};
    int* const offsets[] = {&settings.offset_xyr.x, &settings.offset_xyr.y, &settings.offset_xyr.z};
    const wchar_t* const words[] = {L"x", L"y", L"r"};
    // One pass in fixed order, so `"r" "x"` matches only r; the x left over then fails as an
    // offset and the line is refused.
    for (std::size_t axis = 0; axis < 3; ++axis) {
        if (at < info.tokens.size() && Token(info, at) == words[axis]) {
            *axes[axis] = true;
            ++at;
        }
    }
    if (!settings.follow_xyr.x && !settings.follow_xyr.y && !settings.follow_xyr.z) {
        return CommandResult::invalid_tokens;
    }
    // Only chosen axes take an offset. `"x" "r" 10 5 400` gives x 10 and r 5, leaves y at its
    // default, and 400 remains as the time.
    for (std::size_t axis = 0; axis < 3; ++axis) {
        if (!*axes[axis]) continue;
        if (!IsNumberAt(info, at)) return CommandResult::invalid_tokens;
        *offsets[axis] = LeadingInteger(Token(info, at++));
    }
    if (IsNumberAt(info, at)) settings.approx_time_to_target_ms = NumberAt(info, at);
    if (!camera->SetFollow(settings)) return CommandResult::failed;
    SnapWhenAsked(info, *camera);
    return CommandResult::success;
}

CommandResult Execute_cameraFollow3D(const ParseInfo& info) {
    NCamera* camera = Camera();
    if (!camera) return CommandResult::failed;
    if (EndsFollowing(info, *camera)) return CommandResult::success;
    if (info.tokens.size() < kFollow3DLeastTokens) return CommandResult::invalid_tokens;
    CameraFollowSettings3D settings;
    settings.target_name = EvalText(Token(info, kFirstArgument));
    if (settings.target_name.empty()) return CommandResult::invalid_tokens;
    // The six numbers are tokens 2 to 7: the distance, three rotations at 3 to 5, then two offsets
    // at 6 and 7. Checking them all first lets the reads below go without tests.
    for (int i = 0; i < kFollow3DNumbers; ++i) {
        if (!IsNumberAt(info, static_cast<std::size_t>(kFirstArgument + 1 + i))) {
            return CommandResult::failed;
        }
    }
    std::size_t at = kFirstArgument + 1;
    settings.distance = NumberAt(info, at++);
    settings.extra_rotation = {NumberAt(info, at), NumberAt(info, at + 1), NumberAt(info, at + 2)};
    at += 3;
    settings.offset = {NumberAt(info, at), NumberAt(info, at + 1)};
    // Without a time the settings keep their own default; the 300 ms of cameraFollow are not
    // applied here.
    if (IsNumberAt(info, kFollow3DTimeToken)) settings.approx_time_to_target_ms = NumberAt(info, kFollow3DTimeToken);
    if (!camera->SetFollow3D(settings)) return CommandResult::failed;
    SnapWhenAsked(info, *camera);
    return CommandResult::success;
}

CommandResult Execute_cameraRangeX(const ParseInfo& info) { return SetRange(info, &sCamera::_range_x); }
CommandResult Execute_cameraRangeY(const ParseInfo& info) { return SetRange(info, &sCamera::_range_y); }
CommandResult Execute_cameraRangeR(const ParseInfo& info) { return SetRange(info, &sCamera::_range_r); }

CommandResult Execute_cameraRangeReset(const ParseInfo&) {
    NCamera* camera = Camera();
    if (!camera) return CommandResult::failed;
    sCamera& state = camera->GetState(NStateGetMethod::PUSH);
    for (CameraRange* range : {&state._range_x, &state._range_y, &state._range_r}) range->set = false;
    return CommandResult::success;
}

CommandResult Execute_cameraReset(const ParseInfo&) {
    // A reference to the entities' own pointer, so that a camera created below is stored there and
    // not in a local copy.
    std::shared_ptr<NCamera>& slot = CoreHelper::Entities().pCamera;
    if (!slot) {
        slot = NCamera::Create();
        return CommandResult::success;
    }
    slot->Reset();
    // Requested after Reset, so the tweens are cleared in the state that the reset leaves behind.
    sCamera& state = slot->GetState(NStateGetMethod::PUSH);
    if (state.HasComponent<CTweenCtrl>()) state.GetComponent<CTweenCtrl>().ClearTweens();
    return CommandResult::success;
}

}  // namespace tdl::NCommands
