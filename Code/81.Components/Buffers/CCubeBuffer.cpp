#include "81.Components/Buffers/CCubeBuffer.h"

#include "88.Managers/BufferMgr/BufferMgr.h"
#include "88.Managers/BufferMgr/CCubeBufferImpl.h"

namespace tdl {

CCubeBuffer::~CCubeBuffer() = default;

void CCubeBuffer::Render(NObj& skybox, TextureCube& cube) {
    if (CBufferMgr::Exists()) CCubeBufferImpl::RenderObject(impl, skybox, cube);
}

}  // namespace tdl
