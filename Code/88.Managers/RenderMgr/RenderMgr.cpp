#include "88.Managers/RenderMgr/RenderMgr.h"

#include "00.Core/CoreHelper.h"
#include "81.Components/ComponentHooks.h"
#include "81.Components/Shader/CShaderCtrl.h"
#include "81.Components/Shader/NShader.h"
#include "88.Managers/RenderMgr/RenderBufferImpl.h"
#include "88.Managers/RenderMgr/WireBufferImpl.h"
#include "90.Utility/Log/Log.h"
#include "Platform/Gl/Framebuffer.h"
#include "Platform/Gl/RenderState.h"
#include "Platform/Gl/Renderbuffer.h"
#include "Platform/Gl/Texture2D.h"
#include "Platform/Memory/ProcessState.h"

namespace tdl {

namespace {

// What the GL was last told, whichever render manager told it.
struct AppliedGlState {
    BlendMode blend = BlendAlpha;
    bool blendApplied = false;
    // Set while the scene list is drawn without the depth test, which could change none of its pixels.
    bool depthTestIdle = false;
};

AppliedGlState& Applied() { return platform::ProcessState::Get<AppliedGlState>(); }

// Drops a post-shader list: a parser waiting for one of its shaders goes on.
void DropPostShaders(std::shared_ptr<CShaderCtrl>& shaders) {
    if (shaders) shaders->ClearShaders();
    shaders.reset();
}

}  // namespace

CRenderMgr::CRenderMgr() {
    ComponentHooks& hooks = ComponentHooks::Installed();
    hooks.drawColliderRect = [](const CoreMath::Matrix4& placement) {
        if (Exists()) GetInstance().RenderColliderRect(placement);
    };
    hooks.drawColliderSphere = [](const CoreMath::Matrix4& placement) {
        if (Exists()) GetInstance().RenderColliderSphere(placement);
    };
    hooks.drawWireframe = [](const CoreMath::Matrix4& placement, const CoreMath::Colour& colour, bool force) {
        if (Exists()) GetInstance().RenderWireframe(placement, colour, force);
    };
}

CRenderMgr::~CRenderMgr() {
    DropPostShaders(_post_shaders);
    ComponentHooks& hooks = ComponentHooks::Installed();
    hooks.drawColliderRect = nullptr;
    hooks.drawColliderSphere = nullptr;
    hooks.drawWireframe = nullptr;
}

void CRenderMgr::SetBlendMode(const BlendMode& mode) {
    AppliedGlState& applied = Applied();
    if (applied.blendApplied && mode == applied.blend) return;
    platform::gl::ApplyBlend(mode.rgbSrcFactor, mode.rgbDstFactor, mode.rgbEquation, mode.alphaSrcFactor,
                             mode.alphaDstFactor, mode.alphaEquation);
    applied.blend = mode;
    applied.blendApplied = true;
    if (Exists()) GetInstance()._scene_opacity.BlendApplied(mode);
}

void CRenderMgr::CountDraws(std::uint64_t draws) {
    if (Exists()) GetInstance()._draw_count += draws;
}

void CRenderMgr::ForgetAppliedBlendMode() { Applied().blendApplied = false; }

const BlendMode* CRenderMgr::AppliedBlendMode() {
    const AppliedGlState& applied = Applied();
    return applied.blendApplied ? &applied.blend : nullptr;
}

void CRenderMgr::SetDepthTestIdle(bool idle) {
    Applied().depthTestIdle = idle;
    if (idle) platform::gl::SetDepthTest(false);
}

void CRenderMgr::SetDepthTest(bool enable, bool forced) {
    if (!forced && (Applied().depthTestIdle ||
                    (CoreHelper::SysVars_Exists() && !CoreHelper::SysVars().use_depth_test.getCurVal(true)))) {
        platform::gl::SetDepthTest(false);
        return;
    }
    platform::gl::SetDepthTest(enable);
}

bool CRenderMgr::AddPostShader(const std::shared_ptr<NShader>& shader, std::function<void()> on_finish) {
    if (!shader) {
        LogOrPrint(L"AddPostShader: shader is null", LOG_ERROR);
        return false;
    }
    if (!_post_shaders) _post_shaders = std::make_shared<CShaderCtrl>();
    return _post_shaders->SetShader(shader, std::move(on_finish));
}

void CRenderMgr::ClearPostShaders() { DropPostShaders(_post_shaders); }

bool CRenderMgr::HasPostShaders() const { return _post_shaders && !_post_shaders->GetShadersToRender().empty(); }

bool CRenderMgr::UpdatePostShaders() {
    if (HasPostShaders()) _post_shaders->Update();
    return HasPostShaders();
}

}  // namespace tdl
