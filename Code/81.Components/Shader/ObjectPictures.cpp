/*
 * Reads an object's picture, colour and matrix from its state's components, with a fallback for
 * each component that may be absent. Callers can therefore pass any state without testing it
 * first.
 */
#include "81.Components/Shader/ObjectPictures.h"

#include <tuple>

#include "80.Obj/00/NState_Abstract.h"
#include "80.Obj/00/SceneSide.h"
#include "81.Components/Colour/CColour.h"
#include "81.Components/Renderable/CRenderable.h"
#include "81.Components/SpriteAnimation/CSpriteAnimationCtrl.h"
#include "81.Components/Transform/CTransform.h"
#include "88.Managers/BufferMgr/GlmColour.h"
#include "88.Managers/BufferMgr/GlmMatrix.h"

namespace tdl {

bool ObjectPictures::HoldsPictures(NState_Abstract& state) { return state.HasComponent<CSpriteAnimationCtrl>(); }

std::optional<ObjectPictures::Picture> ObjectPictures::Current(NState_Abstract& state) {
    if (!HoldsPictures(state)) return std::nullopt;
    const auto info = state.GetComponent<CSpriteAnimationCtrl>().GetCurrentTextureInfo_Optional();
    // Picture information without a texture counts as no picture, so callers may use the texture
    // of an answer without a null test.
    if (!info || !info->texture) return std::nullopt;
    return Picture{info->texture, info->render_size};
}

void ObjectPictures::Load(NState_Abstract& state, const tstring& name) {
    // The result of loading is deliberately ignored, so a caller does not learn of a failure here.
    if (HoldsPictures(state)) std::ignore = state.GetComponent<CSpriteAnimationCtrl>().loadTextureFromFile(name);
}

glm::vec4 WorldColourOf(NState_Abstract& state) {
    const CColour* colourComponent = state.FindComponent<CColour>();
    if (!colourComponent) return glm::vec4(1.f);
    return ToUnitColour(colourComponent->GetColourWorld());
}

glm::mat4 ObjectWvp(NState_Abstract& state) {
    CTransform* transform = state.FindComponent<CTransform>();
    // Without a transform the identity leaves positions as they are.
    if (!transform) return glm::mat4(1.f);
    return ObjectWvp(*transform, state.FindComponent<CRenderable>());
}

glm::mat4 ObjectWvp(CTransform& transform, const CRenderable* renderable) {
    // The camera relationship is stored in the renderable, so without one no projection can be
    // chosen.
    if (!renderable) return ToGlm(transform.GetTransformWorld());
    const int relationship = static_cast<int>(renderable->_camera_relationship);
    return ToGlm(SceneSide::Installed().TransformationProjection(transform, relationship));
}

}  // namespace tdl
