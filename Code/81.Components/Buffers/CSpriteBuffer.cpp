/*
 * Turns an image object's state into one draw of a textured quad. Both Render overloads build a
 * list of passes, from the object's shader control or from the given programs, and hand it to
 * RenderActual. That looks up the components, bundles matrix, colour, picture and blend mode into
 * a SpriteDraw and gives it to the quad. What the draw asks beyond that, such as the mask or the
 * next picture of a transition, is answered by a local ObjectSprite.
 */
#include "81.Components/Buffers/CSpriteBuffer.h"

#include "80.Obj/00/NObj.h"
#include "81.Components/Mask/CMask.h"
#include "81.Components/Renderable/CRenderable.h"
#include "81.Components/Shader/CShaderCtrl.h"
#include "81.Components/Shader/MaskStage/MaskLink.h"
#include "81.Components/Shader/NShader.h"
#include "81.Components/Shader/ObjectPictures.h"
#include "81.Components/SpriteAnimation/CSpriteAnimationCtrl.h"
#include "81.Components/Transform/CTransform.h"
#include "88.Managers/BufferMgr/BufferMgr.h"
#include "88.Managers/BufferMgr/CSpriteBufferImpl.h"
#include "88.Managers/BufferMgr/SpriteDraw.h"
#include "88.Managers/BufferMgr/SpriteSource.h"
#include "90.Utility/Check/FailedCheck.h"

namespace tdl {

namespace {

// The object's answers to its sprite draw: its state's sprite animation and mask link.
class ObjectSprite final : public SpriteSource {
public:
    // Looks the mask up once and keeps plain references to the state and animation, so it must not
    // outlive the draw it is built for.
    ObjectSprite(NState_Abstract& state, CSpriteAnimationCtrl& animation)
        : _state(state), _animation(animation), _mask(state.FindComponent<CMask>()) {}

    bool MaskHeld() const override { return _mask != nullptr; }
    // Dereferences the mask unchecked, as LoadMask does: ask MaskHeld first.
    bool MaskClips() const override { return _mask->Clips(); }
    bool LoadMask(const NShader_SpriteAnimationImpl& program) override {
        return MaskLink::LoadSprite(program, *_state.GetOwnerObj(), *_mask);
    }
    std::optional<TextureInfo> NextPicture() override { return _animation.GetNextTransitionTextureInfo(); }
    std::shared_ptr<Texture> RuleImage() const override { return _animation.GetAlphaTransitionTexture(); }
    float TimePassedFraction() const override { return _animation.GetTimePassedFraction(); }

private:
    NState_Abstract& _state;
    CSpriteAnimationCtrl& _animation;
    CMask* _mask;
};

}  // namespace

CSpriteBuffer::~CSpriteBuffer() = default;

void CSpriteBuffer::Clone(std::unique_ptr<CComponent>& out) const { out = std::make_unique<CSpriteBuffer>(*this); }

void CSpriteBuffer::Render(NObj& obj) {
    NState_Abstract& state = obj.GetAbstractState();
    std::vector<SpritePass> passes;
    if (CShaderCtrl* shaders = state.FindComponent<CShaderCtrl>()) {
        shaders->Update();
        for (NShader* shader : shaders->GetShadersToRender()) {
            NShader_SpriteImpl* shader_impl = shader->HasImpl() ? shader->GetImpl() : nullptr;
            // Gives up the whole draw, including the passes already collected, so a chain is never
            // drawn with a link left out.
            if (!TDL_CHECK(shader_impl)) return;
            passes.push_back({shader_impl, shader});
        }
    }
    RenderActual(obj, std::move(passes));
}

// These passes carry no object shader, hence the null, and the object's shader control is neither
// asked nor advanced.
void CSpriteBuffer::Render(NObj& obj, const std::vector<NShader_SpriteImpl*>& programs) {
    std::vector<SpritePass> passes;
    for (NShader_SpriteImpl* program : programs) passes.push_back({program, nullptr});
    RenderActual(obj, std::move(passes));
}

void CSpriteBuffer::RenderActual(NObj& obj, std::vector<SpritePass> passes) {
    if (!CBufferMgr::Exists()) return;
    NState_Abstract& state = obj.GetAbstractState();
    // Every component the draw needs is looked up here once: thousands of sprites a frame
    // make each further look-up count.
    CTransform* transform = state.FindComponent<CTransform>();
    if (!TDL_CHECK_AS_IN(transform, "state.HasComponent<CTransform>()", "RenderObject")) return;
    CSpriteAnimationCtrl* animation = state.FindComponent<CSpriteAnimationCtrl>();
    if (!TDL_CHECK_AS_IN(animation, "state.HasComponent<CSpriteAnimationCtrl>()", "RenderObject")) return;
    // The quad is fetched at the first draw and then kept. Copies made after that share it, while
    // a copy made earlier fetches its own reference.
    if (!impl) impl = CBufferMgr::GetInstance().GetSpriteBufferImpl(1, 1);
    const CRenderable* renderable = state.FindComponent<CRenderable>();
    const glm::mat4 wvp = ObjectWvp(*transform, renderable);
    const glm::vec4 colour = WorldColourOf(state);
    // A picture asked for without one draws nothing (the failed check "val.has_value()").
    auto picture = animation->GetCurrentTextureInfo();
    if (!picture) return;
    ObjectSprite source(state, *animation);
    // An object without a renderable is drawn with alpha blending and as not on camera.
    const SpriteDraw draw{source,
                          wvp,
                          colour,
                          std::move(*picture),
                          renderable ? renderable->blendMode : BlendAlpha,
                          renderable && renderable->_camera_relationship == CameraRelationship::on_camera};
    // The local reference keeps the quad alive until the draw returns, even if the member is
    // replaced meanwhile.
    const std::shared_ptr<const CSpriteBufferImpl> quad = impl;
    quad->RenderObject(draw, passes);
}

}  // namespace tdl
