#include "81.Components/Buffers/CSpriteBuffer.h"

#include "80.Obj/00/NObj.h"
#include "81.Components/Shader/CShaderCtrl.h"
#include "81.Components/Shader/NShader.h"
#include "88.Managers/BufferMgr/BufferMgr.h"
#include "88.Managers/BufferMgr/CSpriteBufferImpl.h"
#include "90.Utility/Check/FailedCheck.h"

namespace tdl {

CSpriteBuffer::~CSpriteBuffer() = default;

void CSpriteBuffer::Clone(std::unique_ptr<CComponent>& out) const { out = std::make_unique<CSpriteBuffer>(*this); }

void CSpriteBuffer::Render(NObj& obj) {
    NState_Abstract& state = obj.GetAbstractState();
    std::vector<SpritePass> passes;
    if (CShaderCtrl* shaders = state.FindComponent<CShaderCtrl>()) {
        shaders->Update();
        for (NShader* shader : shaders->GetShadersToRender()) {
            NShader_SpriteImpl* shader_impl = shader->HasImpl() ? shader->GetImpl() : nullptr;
            if (!TDL_CHECK(shader_impl)) return;
            passes.push_back({shader_impl, shader});
        }
    }
    RenderActual(obj, std::move(passes));
}

void CSpriteBuffer::Render(NObj& obj, const std::vector<NShader_SpriteImpl*>& programs) {
    std::vector<SpritePass> passes;
    for (NShader_SpriteImpl* program : programs) passes.push_back({program, nullptr});
    RenderActual(obj, std::move(passes));
}

void CSpriteBuffer::RenderActual(NObj& obj, std::vector<SpritePass> passes) {
    if (CBufferMgr::Exists()) CSpriteBufferImpl::RenderObject(impl, obj, std::move(passes));
}

}  // namespace tdl
