/*
 * Loads the picture a component shows: a name found among the settings' animation definitions
 * becomes a set of frames, and another name is looked up as an image under "Images/".
 * loadTextureFromFile chooses between the two loaders, which write straight into the record, and
 * it holds the copy that undoes a failed attempt. SetTexture takes a ready texture instead and
 * fits the object's transform to it. Where the frames are dropped, a line waiting for a transition
 * is released, since the frames carry the transition's time.
 */
#include "00.Core/CoreHelper.h"
#include "00.Core/VNState/SysVars.h"
#include "81.Components/Container.h"
#include "81.Components/SpriteAnimation/AnimFrameBuilder.h"
#include "81.Components/SpriteAnimation/AnimationTime.h"
#include "81.Components/SpriteAnimation/CSpriteAnimationCtrl.h"
#include "81.Components/Transform/CTransform.h"
#include "88.Managers/ResourceMgrs/TextureMgr/Texture.h"
#include "88.Managers/ResourceMgrs/TextureMgr/TextureMgr.h"
#include "90.Utility/Check/FailedCheck.h"
#include "90.Utility/Foundation/WideFormat.h"
#include "90.Utility/Log/Log.h"

namespace tdl {

namespace {

constexpr const wchar_t* kImages = L"Images/";

// The shown part of a picture in whole pixels; (0, 0) without a picture.
CoreMath::Vector2<int> ShownSize(const std::shared_ptr<Texture>& texture, const CoreMath::Rect<float>& region) {
    if (!texture) return {0, 0};
    // The region's width and height are fractions of the texture, so a 1024x512 texture with a
    // region of 0.25 by 0.5 shows 256x256; the casts drop any remainder.
    const auto size = texture->getTextureSize();
    return {static_cast<int>(static_cast<float>(size.x) * region.width),
            static_cast<int>(static_cast<float>(size.y) * region.height)};
}

}  // namespace

bool CSpriteAnimationCtrl::IsLoadableAnimation(const tstring& name) {
    if (name.empty()) return false;
    // Commands ask this of words that may be a picture or a box name: a word that names no
    // picture is no error, so only what may load is tried (a broken file still says why).
    const bool animation =
        CoreHelper::SysVars_Exists() && CoreHelper::SysVars().animResCache.getCurVal(true).contains(name);
    if (!animation && !(CTextureMgr::Exists() &&
                        CTextureMgr::GetInstance().HasSource(NFilepath::CreateFromScriptPath(kImages, name)))) {
        return false;
    }
    // A fresh component has no picture and no name, so neither the size comparison nor an
    // unchanged name can decide the answer.
    CSpriteAnimationCtrl probe;
    return probe.loadTextureFromFile(name);
}

bool CSpriteAnimationCtrl::loadTextureFromFile(const tstring& name) {
    if (name.empty()) return false;
    const bool settings = CoreHelper::SysVars_Exists();
    if (!_data.texture_smooth) {
        _data.texture_smooth =
            !settings || CoreHelper::SysVars().imageDefaultQuality.getCurVal(true) != ImageQuality::nearest;
    }
    const CoreMath::Vector2<int> oldSize = ShownSize(_texture, _texture_region);
    // A load that fails puts everything back.
    const Data data = _data;
    // LoadImage clears the frames before it knows that the image exists, and LoadAnimation fills
    // the record before its first texture is loaded, so record, texture and region are all needed
    // to undo a failure.
    const auto texture = _texture;
    const auto region = _texture_region;

    LoadOutcome outcome = LoadOutcome::failed;
    const SysVars::AnimResCache* animations = settings ? &CoreHelper::SysVars().animResCache.getCurVal(true) : nullptr;
    const auto found = animations ? animations->find(name) : SysVars::AnimResCache::const_iterator();
    if (animations && found != animations->end()) {
        outcome = LoadAnimation(name, found->second.type, found->second.tokens, found->second.cacheLight);
    } else {
        outcome = LoadImage(name);
    }
    if (outcome == LoadOutcome::failed) {
        _data = data;
        _texture = texture;
        _texture_region = region;
        return false;
    }
    // A name that is already loaded keeps its frames and their time, and needs no size comparison.
    if (outcome == LoadOutcome::unchanged) return true;
    // A plain image ends the frames, so a running transition can no longer end and release
    // the line waiting for it.
    if (!HasAnimation() && IsImageTransitionRunning()) ReleaseSyncLine();

    const CoreMath::Vector2<int> newSize = ShownSize(_texture, _texture_region);
    // A side of 0 means nothing was shown before, so there is nothing to compare. Going from
    // 800x600 to 1024x768 answers false, yet the new picture stays and the copy is not put back.
    if (oldSize.x != 0 && oldSize.y != 0 && newSize != oldSize) {
        LogOrPrint(fmt::format(L"CSpriteAnimationCtrl::loadTextureFromFile. texture sizes not equal. "
                               L"current:({},{}), new:({},{})",
                               oldSize.x, oldSize.y, newSize.x, newSize.y),
                   LOG_ERROR);
        return false;
    }
    return true;
}

CSpriteAnimationCtrl::LoadOutcome CSpriteAnimationCtrl::LoadImage(const tstring& name) {
    _data.texture_lifetime = StreamLifetime::temporary;
    const NFilepath path = NFilepath::CreateFromScriptPath(kImages, name);
    if (path.GetText() == _data.anim_name) return LoadOutcome::unchanged;
    _data.anim_vec.clear();
    _data.frame_idx = -1;
    auto texture = CTextureMgr::PooledResource(path, StreamLifetime::temporary);
    if (!texture) {
        LogOrPrint(fmt::format(L"texture does not exist:{}", path.GetText()), LOG_ERROR);
        return LoadOutcome::failed;
    }
    _data.anim_name = name;
    _texture = std::move(texture);
    _texture_region = CoreMath::Rect<float>(0, 0, 1, 1);
    return LoadOutcome::loaded;
}

// Builds the frames apart and checks them first, so the early failures leave the record alone. A
// missing first texture is found only after the record is filled, and then the caller's copy
// undoes it.
CSpriteAnimationCtrl::LoadOutcome CSpriteAnimationCtrl::LoadAnimation(const tstring& name, std::int32_t kind,
                                                                      const std::vector<tstring>& params,
                                                                      bool cacheLight) {
    if (name == _data.anim_name) return LoadOutcome::unchanged;
    const StreamLifetime lifetime = cacheLight ? StreamLifetime::dont_cache : StreamLifetime::temporary;
    AnimFrameBuilder builder(lifetime);
    if (!builder.Build(kind, params)) return LoadOutcome::failed;
    if (!TDL_CHECK_AS(!builder.frames.empty(), "data.anim_vec.size() > 0")) return LoadOutcome::failed;
    const auto time = AnimationTime::EvaluateValid(builder.frames.front().duration_text);
    if (!time) return LoadOutcome::failed;

    _data.anim_name = name;
    _data.anim_type = builder.anim_type;
    _data.anim_direction = 0;
    // A count from the definition starts with 0 passes done. Without one, ONCE gets a single pass
    // (1 and 0), and the other loop types get -1 for both, which means without end, so
    // HoldsFinishWait is false for them.
    if (builder.pass_count) {
        _data.loop_count = *builder.pass_count;
        _data.loops_done = 0;
    } else {
        const bool once = builder.anim_type == AnimLoopType::ONCE;
        _data.loop_count = once ? 1 : -1;
        _data.loops_done = once ? 0 : -1;
    }
    _data.anim_vec = std::move(builder.frames);
    _data.texture_lifetime = lifetime;
    _data.transition_type = builder.transition_type;
    _data.frame_passed_ms = 0;
    _data.frame_idx = 0;
    StartFrame(0, true);
    auto texture = loadFrameTexture(_data.anim_vec.front());
    if (!texture) return LoadOutcome::failed;
    _texture = std::move(texture);
    return LoadOutcome::loaded;
}

bool CSpriteAnimationCtrl::SetTexture(const std::shared_ptr<Texture>& texture, const CoreMath::Rect<float>& region) {
    _data.anim_vec.clear();
    _texture = texture;
    _texture_region = region;
    if (!texture) _data.anim_name.clear();
    if (HasContainer() && GetContainer()->HasComponent<CTransform>()) {
        // No texture gives bounds of 0 by 0. Otherwise only the shown part counts, so 400x300 with
        // a region 0.5 wide and 1 high gives 200x300.
        const auto size = texture ? texture->getTextureSize() : CoreMath::Vector2<int>(0, 0);
        GetContainer()->GetComponent<CTransform>().SetBounds(
            {static_cast<float>(size.x) * region.width, static_cast<float>(size.y) * region.height, 0.f});
    }
    // With its frames gone the transition can't run to its end, so the waiting line would stay
    // held.
    if (IsImageTransitionRunning()) ReleaseSyncLine();
    return true;
}

}  // namespace tdl
