/*
 * Prepares the mask stage of a program for one draw and tells whether the object is to be drawn at
 * all. Load settles which mask object the link means, sets the mode, binds the mask's image and
 * loads both objects' sizes and matrices. LoadSprite, LoadNineSlice and LoadGlyph call it with
 * their program's unit, a source for the drawn object's target and their rule for empty multiply
 * masks. Load may change the link it is given: it stores a mask it found and clears one that is
 * gone.
 */
#include "81.Components/Shader/MaskStage/MaskLink.h"

#include <glm/gtc/matrix_inverse.hpp>

#include "80.Obj/00/NObj.h"
#include "80.Obj/00/NState_Abstract.h"
#include "80.Obj/00/SceneSide.h"
#include "81.Components/Mask/CMask.h"
#include "81.Components/Shader/ObjectPictures.h"
#include "81.Components/Transform/CTransform.h"
#include "88.Managers/RenderMgr/GLState/RendererStatus.h"
#include "88.Managers/ResourceMgrs/ShaderMgr/Shaders/Glyph/NShader_GlyphImpl.h"
#include "88.Managers/ResourceMgrs/ShaderMgr/Shaders/NineCG/NShader_NineCGImpl.h"
#include "88.Managers/ResourceMgrs/ShaderMgr/Shaders/SpriteAnimation/NShader_SpriteAnimationImpl.h"
#include "88.Managers/ResourceMgrs/TextureMgr/Texture.h"
#include "90.Utility/Check/FailedCheck.h"
#include "Platform/Gl/Texture2D.h"

namespace tdl {

namespace {

constexpr float kPercent = 100.f;

}  // namespace

MaskLink::TargetSource MaskLink::PictureTarget(NObj& drawn) {
    // The object is captured by reference and must outlive the source; its picture and matrix are
    // read only when the source is called.
    return [&drawn]() -> std::optional<Target> {
        NState_Abstract& state = drawn.GetAbstractState();
        const auto picture = ObjectPictures::Current(state);
        if (!picture) return std::nullopt;
        const glm::vec2 size(static_cast<float>(picture->renderSize.x), static_cast<float>(picture->renderSize.y));
        return Target{size, ObjectWvp(state)};
    };
}

bool MaskLink::Load(const platform::gl::Program& program, const MaskLocations& locations, int maskUnit, CMask& link,
                    const TargetSource& target, bool hideUnderEmptyMultiply) {
    // The search runs only until it succeeds, as the found object is kept in the link. A link with
    // neither object nor name goes on to the unmasked case.
    if (!link.mask_obj && !link.mask_name.empty()) {
        const auto result = SceneSide::Installed().SearchByName(link.mask_name, {NType::mask});
        if (!TDL_CHECK_AS_IN(result && result->valid && result->found, "result.is_valid_search && result.foundEntity",
                             "set_mask_variables")) {
            return false;
        }
        link.mask_obj = result->found;
    }
    // The name is cleared along with the object, or the next draw would search for it again and
    // fail the check.
    if (link.mask_obj && link.mask_obj->getRunState() != NRunState::alive) {
        link.mask_obj.reset();
        link.mask_name.clear();
    }
    if (!link.mask_obj) {
        // The mode has to be set even without a mask, because a program's uniforms keep their
        // values from the draw before.
        locations.SetMode(program, MaskLocations::kNoMask);
        return true;
    }
    // Every other apply type is treated as the inverse mask.
    const bool multiply = link.apply_type == CMask::kShowWhereOpaque;
    NState_Abstract& mask = link.mask_obj->GetAbstractState();
    const auto picture = ObjectPictures::Current(mask);
    const platform::gl::Texture2D* texture = picture ? picture->texture->getTextureToRender() : nullptr;
    if (!texture) {
        // A mask that shows nothing keeps nothing, and takes nothing away.
        locations.SetMode(program, MaskLocations::kNoMask);
        // Only a multiply mask under the hiding rule stops the draw; otherwise the object is drawn
        // whole.
        return !(multiply && hideUnderEmptyMultiply);
    }
    locations.SetMode(program, multiply ? MaskLocations::kMultiply : MaskLocations::kInverse);
    texture->Bind(static_cast<unsigned>(maskUnit));
    MaskValues values;
    const auto size = picture->texture->getTextureSize();
    values.maskSize = {static_cast<float>(size.x), static_cast<float>(size.y)};
    values.maskAlpha = WorldColourOf(mask).a;
    if (hideUnderEmptyMultiply && multiply && mask.HasComponent<CTransform>()) {
        const auto scale = mask.GetComponent<CTransform>().GetScale();
        // Scale is in percent: 50 on a mask 200 wide gives 100, while 0 or a negative scale on
        // either axis means nothing is drawn.
        if (scale.x / kPercent * values.maskSize.x <= 0.f || scale.y / kPercent * values.maskSize.y <= 0.f) {
            return false;
        }
    }
    // The target is asked for last, so the ways out above never compute the drawn object's matrix.
    const auto drawn = target();
    if (!drawn) return false;
    values.targetSize = drawn->size;
    values.targetWvp = drawn->wvp;
    // Inverted, the mask's matrix leads from projected positions back into the mask's own space.
    values.inverseMaskWvp = glm::inverse(ObjectWvp(mask));
    locations.Load(program, values);
    return true;
}

bool MaskLink::LoadSprite(const NShader_SpriteAnimationImpl& program, NObj& drawn, CMask& link) {
    return Load(program.GlProgram(), program.Mask(), NShader_SpriteAnimationImpl::kMaskUnit, link, PictureTarget(drawn),
                true);
}

void MaskLink::LoadNineSlice(const NShader_NineCGImpl& program, NObj& drawn, CMask& link) {
    // Load can also fail after it has set a masking mode, when the drawn object shows no picture,
    // so the mode is put back here for every failure.
    if (!Load(program.GlProgram(), program.Mask(), NShader_NineCGImpl::kMaskUnit, link, PictureTarget(drawn), false)) {
        program.Mask().SetMode(program.GlProgram(), MaskLocations::kNoMask);
    }
}

bool MaskLink::LoadGlyph(const NShader_GlyphImpl& program, const glm::vec2& targetSize, const glm::mat4& targetWvp,
                         CMask& link) {
    const bool drawn = Load(
        program.GlProgram(), program.Mask(), NShader_GlyphImpl::kMaskUnit, link,
        [&] {
            return std::optional(Target{targetSize, targetWvp});
        },
        true);
    CheckRendererStatus(__FILE__, __LINE__);
    return drawn;
}

}  // namespace tdl
