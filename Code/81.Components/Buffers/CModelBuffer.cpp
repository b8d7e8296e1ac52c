#include "81.Components/Buffers/CModelBuffer.h"

#include "88.Managers/BufferMgr/BufferMgr.h"
#include "88.Managers/BufferMgr/CModelBufferImpl.h"

namespace tdl {

CModelBuffer::CModelBuffer(std::shared_ptr<CModelBufferImpl> impl, NFilepath path)
    : _impl(std::move(impl)), _path(std::move(path)) {}

CModelBuffer::~CModelBuffer() = default;

void CModelBuffer::Render(NObj& owner, bool lightApply) {
    if (CBufferMgr::Exists() && _impl) _impl->Render(owner, lightApply);
}

}  // namespace tdl
