#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "81.Components/Component.h"
#include "81.Components/SpriteAnimation/AnimFrame.h"
#include "81.Components/SpriteAnimation/AnimLoopType.h"
#include "81.Components/SpriteAnimation/TextureInfo.h"
#include "88.Managers/ResourceMgrs/00/StreamLoadTypes.h"
#include "90.Utility/Math/Rect.h"
#include "90.Utility/Math/Vector2.h"
#include "90.Utility/tstring.h"

namespace tdl {

class Texture;

// The picture of an image object: one image under "Images/", or the frames of a named
// animation (the system settings' animation definitions), played with per-frame times, loop
// rules and pausing; and image transitions, timed changes to another image that the
// renderer cross-fades (or wipes along a rule image) and a sync line can wait for.
//
// A load or a transition that fails leaves the component as it was. Core thread only.
class CSpriteAnimationCtrl : public CComponent {
public:
    // The animation record (every field is saved or rebuilt from `anim_name`).
    struct Data {
        tstring anim_name;  // the image or animation name last loaded
        std::optional<CoreMath::Vector2<int>> texture_render_size_override;
        StreamLifetime texture_lifetime = StreamLifetime::temporary;
        float frame_passed_ms = 0;
        std::int32_t frame_duration_ms = -1;
        std::int32_t frames_total_duration_ms_override = -1;
        std::vector<AnimFrame> anim_vec;
        std::int32_t frame_idx = -1;
        AnimLoopType anim_type = AnimLoopType::ONCE;
        std::int32_t anim_direction = 0;  // 0 forward, 1 backward
        std::int32_t loop_count = -1;     // passes to play; negative: without end
        std::int32_t loops_done = -1;
        bool invertedVer = false;
        bool invertedHor = false;
        std::int32_t transition_type = 0;  // 0: frames change by a cut, else they blend
        std::optional<bool> texture_smooth;
        bool play_animation = true;
        std::int32_t pause_animation_at_idx = -1;
    };
    struct ImageTransitionInfo {
        bool _is_image_transition = false;
        tstring dest_texture_name_in_images;
        tstring alpha_texture_name_in_images;
        bool sync_cmd = false;
        std::int32_t src_script_idx = 0;
    };

    CSpriteAnimationCtrl() = default;
    CSpriteAnimationCtrl(const CSpriteAnimationCtrl&) = default;

    void Clone(std::unique_ptr<CComponent>& out) const override;
    bool AfterLoad(const pugi::xml_node& components) override;
    void SaveToData(pugi::xml_node& components) const override;
    void Update() override;
    // The object dies: a sync line waiting for a transition goes on.
    void Release() override;

    // An image under "Images/" or a defined animation. False, logged, when it cannot be
    // loaded (nothing changes then), and false after the size message when the new picture
    // has another size than the one shown (it stays loaded).
    bool loadTextureFromFile(const tstring& name);
    // Whether the word names an image under "Images/" or a defined animation that loads; the
    // textures it loads stay pooled and a failed load leaves its messages in the log.
    static bool IsLoadableAnimation(const tstring& name);
    // Shows the texture's region (none: no picture); drops the frames. Always true.
    bool SetTexture(const std::shared_ptr<Texture>& texture, const CoreMath::Rect<float>& region);

    void UpdateAnimation();
    // Shows frame `index` and starts its time; false, logged, for an index outside the
    // frames, and false when the frame's image is missing.
    bool UpdateAnimationToIdx(std::int32_t index);
    void ResetToFirstFrame();
    // The frame after the current one by the loop rule (a ONCE animation past its end stays
    // on its last frame).
    std::int32_t nextFrameIndex();

    bool HasAnimation() const { return !_data.anim_vec.empty(); }
    // Whether a wait for the animation's end holds: frames, a pass limit above 0, passes
    // left.
    bool HoldsFinishWait() const;
    tstring GetAnimName() const { return _data.anim_name; }

    // The picture shown now; nothing without one.
    std::optional<TextureInfo> GetCurrentTextureInfo_Optional();
    // The same, with the failed check "val.has_value()" when there is none.
    std::optional<TextureInfo> GetCurrentTextureInfo();
    // The picture blended towards (the current one when nothing blends); nothing when the
    // next frame's image is missing.
    std::optional<TextureInfo> GetNextTransitionTextureInfo_Optional();
    std::optional<TextureInfo> GetNextTransitionTextureInfo();
    // How far the blend has come, 0 to 1.
    float GetTimePassedFraction() const;
    std::shared_ptr<Texture> GetAlphaTransitionTexture() const { return _alpha_transition_texture; }

    // A timed change to the image (or animation's first picture) `dest`, cross-faded, or
    // wiped along the rule image `alpha` when one is named; with `sync` the parser reading
    // the line waits for its end. False, logged, with nothing changed, when it cannot start.
    bool StartImageTransition(const tstring& dest, const tstring& alpha, std::int32_t duration_ms, bool sync);
    bool IsImageTransitionRunning() const { return _image_transition_info._is_image_transition; }

    // A component made again from its saved element; none after a failed check.
    static std::unique_ptr<CSpriteAnimationCtrl> CreateFromData(const pugi::xml_node& component_node);

    Data _data;

private:
    enum class LoadOutcome { failed, unchanged, loaded };

    LoadOutcome LoadImage(const tstring& name);
    LoadOutcome LoadAnimation(const tstring& name, std::int32_t kind, const std::vector<tstring>& params,
                              bool cacheLight);
    // Frame `index` shows from now: its region, and its time evaluated again.
    void StartFrame(std::int32_t index, bool logInvalidTime);
    std::shared_ptr<Texture> loadFrameTexture(AnimFrame& frame);
    void EndImageTransition();
    // A sync line that waits for the transition goes on.
    void ReleaseSyncLine();
    std::optional<TextureInfo> InfoOf(const std::shared_ptr<Texture>& texture, const CoreMath::Rect<float>& region,
                                      std::optional<CoreMath::Vector2<int>> renderSize) const;
    // The first picture of `dest` for a transition, and its region.
    std::shared_ptr<Texture> TransitionDestination(const tstring& dest, CoreMath::Rect<float>& region) const;

    std::shared_ptr<Texture> _texture;
    CoreMath::Rect<float> _texture_region;
    std::shared_ptr<Texture> _alpha_transition_texture;
    ImageTransitionInfo _image_transition_info;
};

}  // namespace tdl
