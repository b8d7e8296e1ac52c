/*
 * Assembles the component sets that picture and tile objects share, and sizes a transform to the
 * picture shown. The state constructors call the emplace functions; SizeToPicture comes later,
 * once the sprite animation has a texture to report.
 */
#include "80.Obj/Sprite/Basic/SpriteShape.h"

#include "80.Obj/00/NState_Abstract.h"
#include "81.Components/Colour/CColour.h"
#include "81.Components/Mask/CMask.h"
#include "81.Components/Playable/CPlayable.h"
#include "81.Components/Renderable/CRenderable.h"
#include "81.Components/Shader/CShaderCtrl.h"
#include "81.Components/SpriteAnimation/CSpriteAnimationCtrl.h"
#include "81.Components/TileConfiguration/CTileConfiguration.h"
#include "81.Components/Transform/CTransform.h"
#include "81.Components/Tween/CTweenCtrl.h"

namespace tdl::SpriteShape {

void EmplacePictureComponents(NState_Abstract& state, Shaders shaders) {
    state.EmplaceComponent<CRenderable>();
    state.EmplaceComponent<CSpriteAnimationCtrl>();
    state.EmplaceComponent<CTransform>();
    state.EmplaceComponent<CColour>();
    state.EmplaceComponent<CPlayable>(PlayState::playing);
    state.EmplaceComponent<CTweenCtrl>();
    state.EmplaceComponent<CMask>();
    // A state made with Shaders::none has no shader control, so code handling both kinds must test
    // for the component before getting it.
    if (shaders == Shaders::own) state.EmplaceComponent<CShaderCtrl>();
}

void EmplaceTileComponents(NState_Abstract& state) {
    state.EmplaceComponent<CTileConfiguration>();
    EmplacePictureComponents(state, Shaders::own);
    // Must follow the picture components, because the tween control is created there.
    state.GetComponent<CTweenCtrl>().SetExcludedTweenTypesForced({TweenType::MoveX, TweenType::MoveY, TweenType::MoveZ,
                                                                  TweenType::LocalMoveX, TweenType::LocalMoveY,
                                                                  TweenType::LocalMoveZ});
}

void SizeToPicture(NState_Abstract& state) {
    const auto info = state.GetComponent<CSpriteAnimationCtrl>().GetCurrentTextureInfo();
    // With no texture information the transform keeps the size and origin it had.
    if (!info) return;
    state.GetComponent<CTransform>().SetSizeAndCenterOrigin(
        {static_cast<float>(info->render_size.x), static_cast<float>(info->render_size.y)});
}

}  // namespace tdl::SpriteShape
