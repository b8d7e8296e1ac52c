#include "88.Managers/RenderMgr/RenderMgr.h"

#include "81.Components/Shader/CShaderCtrl.h"
#include "81.Components/Shader/NShader.h"
#include "88.Managers/RenderMgr/GLState/GLState.h"
#include "88.Managers/RenderMgr/RenderBufferImpl.h"
#include "90.Utility/Log/Log.h"
#include "Platform/Gl/Framebuffer.h"
#include "Platform/Gl/Renderbuffer.h"
#include "Platform/Gl/Texture2D.h"

namespace tdl {

namespace {

// Drops a post-shader list: a parser waiting for one of its shaders goes on.
void DropPostShaders(std::shared_ptr<CShaderCtrl>& shaders) {
    if (shaders) shaders->ClearShaders();
    shaders.reset();
}

}  // namespace

// The GL state goes with the render manager: the draw count and the scene's opacity are
// this manager's, and the outlines' meshes are made in its context.
CRenderMgr::CRenderMgr() { CGLState::Create(); }

CRenderMgr::~CRenderMgr() {
    DropPostShaders(_post_shaders);
    CGLState::Destroy();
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
