#include "81.Components/Buffers/CModelBuffer.h"

#include "81.Components/Buffers/BufferHooks.h"

namespace tdl {

CModelBuffer::CModelBuffer(std::shared_ptr<CModelBufferImpl> impl, NFilepath path)
    : _impl(std::move(impl)), _path(std::move(path)) {}

CModelBuffer::~CModelBuffer() = default;

void CModelBuffer::Render(NObj& owner, bool lightApply) {
    const auto& render = BufferHooks::Installed().renderModel;
    if (render && _impl) render(*_impl, owner, lightApply);
}

}  // namespace tdl
