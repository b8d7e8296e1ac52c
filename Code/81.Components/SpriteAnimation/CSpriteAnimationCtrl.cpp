/*
 * Plays a frame animation and keeps the texture and region that are current. Update calls
 * UpdateAnimation, which counts the frame's time, picks the next index by loop type and direction,
 * loads its texture and calls StartFrame to set the region and length. UpdateAnimationToIdx takes
 * the same path for a chosen frame. An image transition uses the same frame timer, but when the
 * time is up it ends instead of moving to the next frame. The TextureInfo getters build on this
 * state and may load the next frame's texture.
 */
#include "81.Components/SpriteAnimation/CSpriteAnimationCtrl.h"

#include <algorithm>
#include <limits>

#include "00.Core/CoreHelper.h"
#include "00.Core/VNState/SysVars.h"
#include "80.Obj/00/SceneSide.h"
#include "81.Components/Container.h"
#include "81.Components/SpriteAnimation/AnimationTime.h"
#include "81.Components/Transform/CTransform.h"
#include "88.Managers/ResourceMgrs/TextureMgr/Texture.h"
#include "88.Managers/ResourceMgrs/TextureMgr/TextureMgr.h"
#include "89.Misc/HelperNumbers.h"
#include "90.Utility/Check/FailedCheck.h"
#include "90.Utility/Foundation/WideFormat.h"
#include "90.Utility/Log/Log.h"
#include "90.Utility/ScriptSide/ScriptSide.h"

namespace tdl {

namespace {

// A frame's length: its time truncated, times its multiplier, kept within the int range.
std::int32_t FrameDuration(double milliseconds, std::int32_t multiplier) {
    // The product of two 32-bit values always fits in 64 bits, so it can be limited afterwards. A
    // time of 1500.9 with multiplier 2 gives 3000.
    const std::int64_t product = std::int64_t{NHelper::doubleToInt32(milliseconds)} * multiplier;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(product, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

void CSpriteAnimationCtrl::Clone(std::unique_ptr<CComponent>& out) const {
    out = std::make_unique<CSpriteAnimationCtrl>(*this);
}

bool CSpriteAnimationCtrl::AfterLoad(const pugi::xml_node& /*components*/) { return true; }

void CSpriteAnimationCtrl::Update() {
    if (_texture && HasContainer() && GetContainer()->HasComponent<CTransform>()) {
        CTransform& transform = GetContainer()->GetComponent<CTransform>();
        const CTransform::Vec3 bounds = transform.GetBounds();
        // Bounds are filled in only while both are 0, so a size set elsewhere is kept. A region of
        // width 0.25 on a 512 pixel texture gives 128.
        if (bounds.x == 0 && bounds.y == 0) {
            const auto size = _texture->getTextureSize();
            transform.SetBounds({static_cast<float>(size.x) * _texture_region.width,
                                 static_cast<float>(size.y) * _texture_region.height, 0.f});
        }
    }
    if (HasAnimation()) UpdateAnimation();
}

void CSpriteAnimationCtrl::Release() {
    if (IsImageTransitionRunning()) ReleaseSyncLine();
}

void CSpriteAnimationCtrl::UpdateAnimation() {
    Data& data = _data;
    const bool transition = IsImageTransitionRunning();
    // A negative loop_count means loops are not counted. Otherwise everything stops here once the
    // count is reached, a running transition included.
    if (data.loop_count >= 0 && data.loops_done == data.loop_count) return;
    // A stopped animation still runs on until it reaches pause_animation_at_idx; -1 stops it where
    // it is. A transition needs the timer and goes on regardless.
    if (!data.play_animation && (data.pause_animation_at_idx == -1 || data.pause_animation_at_idx == data.frame_idx) &&
        !transition) {
        return;
    }
    const auto count = static_cast<std::int32_t>(data.anim_vec.size());
    // Set again on each update, because StartFrame writes the frame's own length. A total of 1000
    // ms over 4 frames gives 250 each.
    if (data.frames_total_duration_ms_override > 0)
        data.frame_duration_ms = data.frames_total_duration_ms_override / count;
    const bool skipping =
        CoreHelper::SysVars_Exists() && CoreHelper::SysVars().sysTextReadMethod == TextReadMethod::skip;
    if (skipping) {
        // Skipping ends the current frame at once, but still moves by one frame per update.
        data.frame_passed_ms = static_cast<float>(data.frame_duration_ms);
    } else {
        data.frame_passed_ms =
            static_cast<float>(static_cast<double>(data.frame_passed_ms) + SceneSide::Installed().UpdateDeltaMs());
    }
    if (data.frame_passed_ms < static_cast<float>(data.frame_duration_ms)) return;
    if (transition) {
        EndImageTransition();
        return;
    }

    std::int32_t idx = data.frame_idx + (data.anim_direction == 0 ? 1 : -1);
    data.frame_idx = idx;
    if (idx < 0) {
        // Back and forth counts a loop only on the return to the front, so one loop is the way
        // there and back.
        if (data.loop_count >= 0 && data.anim_type == AnimLoopType::REPEAT_BACK_AND_FORTH) {
            if (++data.loops_done == data.loop_count) return;
        }
        // Frame 0 has just been shown, so the run turns to frame 1: three frames go 0, 1, 2, 1, 0,
        // 1. A single frame stays at 0.
        idx = count > 1 ? 1 : 0;
        data.anim_direction = 0;
        data.frame_idx = idx;
    } else if (idx >= count) {
        if (data.loop_count >= 0 && data.anim_type != AnimLoopType::REPEAT_BACK_AND_FORTH) ++data.loops_done;
        if ((data.loop_count >= 0 && data.loops_done == data.loop_count) || data.anim_type == AnimLoopType::ONCE) {
            // The index had already stepped past the end and is pulled back; no frame is started,
            // so the picture stays.
            data.frame_idx = count - 1;
            return;
        }
        if (data.anim_type == AnimLoopType::REPEAT) {
            idx = 0;
        } else {
            // The last frame is not shown twice at the turn; the lower limit of 0 covers an
            // animation of one frame.
            idx = std::max(count - 2, 0);
            data.anim_direction = 1;
        }
        data.frame_idx = idx;
    }
    auto texture = loadFrameTexture(data.anim_vec[static_cast<std::size_t>(idx)]);
    // When the texture is missing, the old picture stays but the index has moved and the time is
    // not reset, so a playing animation tries the following frame on its next update.
    if (!texture) return;
    _texture = std::move(texture);
    StartFrame(idx, true);
}

bool CSpriteAnimationCtrl::UpdateAnimationToIdx(std::int32_t index) {
    if (index < 0 || static_cast<std::size_t>(index) >= _data.anim_vec.size()) {
        LogOrPrint(fmt::format(L"cannot update animation to idx: {}", index), LOG_ERROR);
        return false;
    }
    // Stored before loading, because loadFrameTexture works out the image to read ahead from
    // frame_idx. It stays changed when loading fails.
    _data.frame_idx = index;
    auto texture = loadFrameTexture(_data.anim_vec[static_cast<std::size_t>(index)]);
    if (!texture) return false;
    _texture = std::move(texture);
    StartFrame(index, false);
    return true;
}

void CSpriteAnimationCtrl::ResetToFirstFrame() {
    if (HasAnimation()) std::ignore = UpdateAnimationToIdx(0);
}

// A failed evaluation counts as 0, which Check logs and refuses; without logFailedEvaluation Check
// is not called for it. Either way the length becomes 0, so the frame is over at the next update
// that counts time.
void CSpriteAnimationCtrl::StartFrame(std::int32_t index, bool logFailedEvaluation) {
    const AnimFrame& frame = _data.anim_vec[static_cast<std::size_t>(index)];
    _texture_region = frame.texture_region;
    const auto time = AnimationTime::Evaluate(frame.duration_text);
    const bool valid = (time || logFailedEvaluation) && AnimationTime::Check(time.value_or(0.0));
    // A valid result implies that time holds a value, since the substitute 0.0 never passes Check.
    _data.frame_duration_ms = valid ? FrameDuration(*time, frame.duration_multiplier) : 0;
    _data.frame_passed_ms = 0;
}

std::shared_ptr<Texture> CSpriteAnimationCtrl::loadFrameTexture(AnimFrame& frame) {
    if (frame.texture_cached) return frame.texture_cached;
    auto texture = CTextureMgr::PooledResource(frame.filepath, _data.texture_lifetime);
    if (!texture) {
        LogOrPrint(fmt::format(L"animation texture does not exist: {}", frame.filepath.GetText()), LOG_ERROR);
        return nullptr;
    }
    if (_data.texture_lifetime != StreamLifetime::dont_cache) {
        frame.texture_cached = texture;
        return texture;
    }
    // Frames that keep no texture read the next one's image ahead, in the background.
    const std::int32_t next = nextFrameIndex();
    if (next != _data.frame_idx) {
        CTextureMgr::Prefetch(_data.anim_vec[static_cast<std::size_t>(next)].filepath.GetText(),
                              StreamLifetime::temporary);
    }
    return texture;
}

// Looks one frame ahead without changing the direction. At the end of a ONCE run it also sets
// frame_idx to the last frame, so callers that compare the result with frame_idx see that no other
// frame follows.
std::int32_t CSpriteAnimationCtrl::nextFrameIndex() {
    const auto count = static_cast<std::int32_t>(_data.anim_vec.size());
    if (count == 0) return _data.frame_idx;
    const std::int32_t next = _data.frame_idx + (_data.anim_direction == 0 ? 1 : -1);
    if (next < 0) {
        TDL_CHECK_AS(_data.anim_type == AnimLoopType::REPEAT_BACK_AND_FORTH,
                     "data.anim_type == AnimLoopType::REPEAT_BACK_AND_FORTH");
        return count >= 2 ? 1 : 0;
    }
    if (next < count) return next;
    switch (_data.anim_type) {
        case AnimLoopType::ONCE: return _data.frame_idx = count - 1;
        case AnimLoopType::REPEAT: return 0;
        default: return std::max(count - 2, 0);
    }
}

// Only a positive loop count can hold the wait, as with 1 of 3 loops done; an endless animation
// would never let it finish.
bool CSpriteAnimationCtrl::HoldsFinishWait() const {
    return HasAnimation() && _data.loop_count > 0 && _data.loops_done != _data.loop_count;
}

std::optional<TextureInfo> CSpriteAnimationCtrl::InfoOf(const std::shared_ptr<Texture>& texture,
                                                        const CoreMath::Rect<float>& region,
                                                        std::optional<CoreMath::Vector2<int>> renderSize) const {
    if (!texture) return std::nullopt;
    // Changes the shared texture itself, so its other holders see the setting too.
    if (_data.texture_smooth) texture->setSmooth(*_data.texture_smooth);
    if (!renderSize) {
        const auto size = texture->getTextureSize();
        renderSize = CoreMath::Vector2<int>(static_cast<int>(static_cast<float>(size.x) * region.width),
                                            static_cast<int>(static_cast<float>(size.y) * region.height));
    }
    return TextureInfo{texture, region, *renderSize};
}

std::optional<TextureInfo> CSpriteAnimationCtrl::GetCurrentTextureInfo_Optional() {
    return InfoOf(_texture, _texture_region, _data.texture_render_size_override);
}

std::optional<TextureInfo> CSpriteAnimationCtrl::GetCurrentTextureInfo() {
    auto val = GetCurrentTextureInfo_Optional();
    // The check reports an empty value but it is still returned, so callers have to test it.
    TDL_CHECK(val.has_value());
    return val;
}

std::optional<TextureInfo> CSpriteAnimationCtrl::GetNextTransitionTextureInfo_Optional() {
    if (!HasAnimation() || _data.transition_type == 0) return GetCurrentTextureInfo_Optional();
    const std::int32_t next = nextFrameIndex();
    if (next == _data.frame_idx) return GetCurrentTextureInfo_Optional();
    AnimFrame& frame = _data.anim_vec[static_cast<std::size_t>(next)];
    // The size of 0 by 0 is passed on purpose as a given value, so InfoOf does not work one out
    // from the texture.
    return InfoOf(loadFrameTexture(frame), frame.texture_region, CoreMath::Vector2<int>(0, 0));
}

std::optional<TextureInfo> CSpriteAnimationCtrl::GetNextTransitionTextureInfo() {
    auto val = GetNextTransitionTextureInfo_Optional();
    TDL_CHECK(val.has_value());
    return val;
}

float CSpriteAnimationCtrl::GetTimePassedFraction() const {
    if (!HasAnimation()) return 0.f;
    // A frame without length has passed whole.
    if (_data.frame_duration_ms <= 0) return 1.f;
    // The passed time can run beyond the length, hence the limit: 50 of 200 ms gives 0.25, 250
    // gives 1.
    return std::min(_data.frame_passed_ms / static_cast<float>(_data.frame_duration_ms), 1.f);
}

void CSpriteAnimationCtrl::ReleaseSyncLine() {
    ImageTransitionInfo& info = _image_transition_info;
    if (!info.sync_cmd) return;
    // Cleared before the call, so one hold is released at most once however often this runs.
    info.sync_cmd = false;
    if (ScriptSide::Installed().ReleaseSyncLine(info.src_script_idx)) {
        LogOrPrint(L"[CTweenCtrl::Release] releasing unfinished parser state sync", LOG_INFO);
    }
}

}  // namespace tdl
