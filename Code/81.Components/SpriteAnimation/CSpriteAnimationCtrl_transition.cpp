/*
 * Runs timed changes from the shown picture to another of the same size. StartImageTransition puts
 * two frames, the current picture and the destination, in place of the component's own, so the
 * frame timing drives the change. The textures are loaded and compared on locals before the record
 * is touched. It leaves anim_name at the old name, so a save made midway still names the picture
 * the change started from. EndImageTransition replaces the two frames by loading the destination
 * by name, which for an animation brings its full set of frames.
 */
#include "00.Core/CoreHelper.h"
#include "00.Core/CoreVars.h"
#include "00.Core/VNState/SysVars.h"
#include "81.Components/SpriteAnimation/AnimFrameBuilder.h"
#include "81.Components/SpriteAnimation/CSpriteAnimationCtrl.h"
#include "88.Managers/ResourceMgrs/TextureMgr/Texture.h"
#include "88.Managers/ResourceMgrs/TextureMgr/TextureMgr.h"
#include "89.Misc/HelperNumbers.h"
#include "90.Utility/Check/FailedCheck.h"
#include "90.Utility/Foundation/WideFormat.h"
#include "90.Utility/Log/Log.h"
#include "90.Utility/ScriptSide/ScriptSide.h"

namespace tdl {

namespace {

constexpr const wchar_t* kImages = L"Images/";
// The destination frame shows until the transition ends it.
constexpr std::int32_t kDestinationFrameMs = 0x3FFFFFFF;

std::shared_ptr<Texture> ImageTexture(const tstring& name) {
    return CTextureMgr::PooledResource(NFilepath::CreateFromScriptPath(kImages, name), StreamLifetime::temporary);
}

CoreMath::Vector2<int> ShownSize(const Texture& texture, const CoreMath::Rect<float>& region) {
    const auto size = texture.getTextureSize();
    return {static_cast<int>(static_cast<float>(size.x) * region.width),
            static_cast<int>(static_cast<float>(size.y) * region.height)};
}

}  // namespace

std::shared_ptr<Texture> CSpriteAnimationCtrl::TransitionDestination(const tstring& dest,
                                                                     CoreMath::Rect<float>& region) const {
    region = CoreMath::Rect<float>(0, 0, 1, 1);
    const SysVars::AnimResCache* animations =
        CoreHelper::SysVars_Exists() ? &CoreHelper::SysVars().animResCache.getCurVal(true) : nullptr;
    const auto found = animations ? animations->find(dest) : SysVars::AnimResCache::const_iterator();
    // A defined animation wins over an image of the same name.
    if (!animations || found == animations->end()) return ImageTexture(dest);
    // An animation changes to the first image its definition names.
    const std::vector<tstring>& params = found->second.tokens;
    const std::size_t start = AnimFrameBuilder::StartIndex(params);
    for (std::size_t i = start; i < params.size(); ++i) {
        // Numbers among the words are not image names and are passed over. The first other word
        // decides: when its image is missing the result is null, and later words are not tried.
        if (NHelper::checkStringIsNumber(params[i])) continue;
        auto texture = ImageTexture(params[i]);
        if (texture && found->second.type == AnimFrameBuilder::kSheet) {
            const auto cell = AnimFrameBuilder::FirstSheetCell(params, start, texture->getTextureSize());
            // Without a cell the region stays the whole texture.
            if (cell) region = *cell;
        }
        return texture;
    }
    return nullptr;
}

bool CSpriteAnimationCtrl::StartImageTransition(const tstring& dest, const tstring& alpha, std::int32_t duration_ms,
                                                bool sync) {
    if (duration_ms < 0) {
        LogOrPrint(L"CSpriteAnimationCtrl::StartImageTransition. duration < 0", LOG_ERROR);
        return false;
    }
    ImageTransitionInfo& info = _image_transition_info;
    // There is nothing to time, so the picture changes at once and the answer is that of the load,
    // which is also false for a picture of another size.
    if (duration_ms == 0 || !CoreHelper::CoreVars().gameplaymode) {
        if (alpha.empty()) _alpha_transition_texture.reset();
        return loadTextureFromFile(dest);
    }
    // Already on the way or already there: the answer is true without taking a sync line, so the
    // script is not held.
    if ((info._is_image_transition && dest == info.dest_texture_name_in_images) || dest == _data.anim_name) return true;
    const auto current = GetCurrentTextureInfo_Optional();
    if (!TDL_CHECK(current)) return false;

    // Built apart and taken over only once everything is there.
    AnimFrame from{_texture->getFilepath(), _texture, _texture_region, std::to_wstring(duration_ms), 1};
    // The frame before this one lasts the whole transition: a duration of 500 gives the time texts
    // "500" and "1073741823", the second about 12 days long.
    AnimFrame to{NFilepath(), nullptr, {}, std::to_wstring(kDestinationFrameMs), 1};
    const auto destination = TransitionDestination(dest, to.texture_region);
    if (!destination) {
        LogOrPrint(fmt::format(L"CSpriteAnimationCtrl::StartImageTransition. '{}' doesn't exist.", dest), LOG_ERROR);
        return false;
    }
    const auto shown = ShownSize(*_texture, from.texture_region);
    const auto next = ShownSize(*destination, to.texture_region);
    // The load that ends the transition compares sizes too, so a change from 800x600 to 800x450 is
    // already refused here.
    if (shown != next) {
        LogOrPrint(fmt::format(L"CSpriteAnimationCtrl::StartImageTransition. texture sizes not equal. "
                               L"current:({},{}), new:({},{})",
                               shown.x, shown.y, next.x, next.y),
                   LOG_ERROR);
        return false;
    }
    to.filepath = destination->getFilepath();
    to.texture_cached = destination;
    std::shared_ptr<Texture> rule;
    if (!alpha.empty()) {
        rule = ImageTexture(alpha);
        if (!rule) {
            LogOrPrint(fmt::format(L"CSpriteAnimationCtrl::StartImageTransition. '{}' doesn't exist.", alpha),
                       LOG_ERROR);
            return false;
        }
    }
    // A transition that is replaced lets its own waiting line go.
    if (info._is_image_transition) ReleaseSyncLine();
    // The old line has to go before this point, because the flag and index that belong to it are
    // overwritten below.
    std::optional<int> held;
    if (sync) {
        held = ScriptSide::Installed().TakeSyncLine();
        if (!TDL_CHECK_AS(held.has_value(), "curparser.getParserState() == ParserState::TRY_WAIT_CMDFIN")) return false;
    }

    info.dest_texture_name_in_images = dest;
    info.alpha_texture_name_in_images = alpha;
    info.sync_cmd = sync;
    info.src_script_idx = held.value_or(info.src_script_idx);
    info._is_image_transition = true;
    _alpha_transition_texture = std::move(rule);
    _data.anim_vec = {std::move(from), std::move(to)};
    _data.transition_type = 1;
    _data.frame_passed_ms = 0;
    _data.frame_duration_ms = duration_ms;
    _data.frame_idx = 0;
    // There is no pass limit, so HoldsFinishWait is false during a transition; a script waits for
    // its end through the sync line instead.
    _data.loop_count = -1;
    _data.play_animation = true;
    _data.frames_total_duration_ms_override = 0;
    return true;
}

void CSpriteAnimationCtrl::EndImageTransition() {
    ImageTransitionInfo& info = _image_transition_info;
    // Cleared before the load, which would otherwise release the line again when the destination
    // is a plain image.
    info._is_image_transition = false;
    ReleaseSyncLine();
    // With an empty name the loaders can't answer that nothing changed, so the destination's own
    // picture or frames replace the two transition frames.
    _data.anim_name.clear();
    TDL_CHECK_AS(loadTextureFromFile(info.dest_texture_name_in_images),
                 "loadTextureFromFile(_image_transition_info.dest_texture_name_in_images)");
}

}  // namespace tdl
