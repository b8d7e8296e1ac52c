#include "81.Components/Buffers/CCubeBuffer.h"

#include "81.Components/Buffers/BufferHooks.h"

namespace tdl {

CCubeBuffer::~CCubeBuffer() = default;

void CCubeBuffer::Render(NObj& skybox, TextureCube& cube) {
    const auto& render = BufferHooks::Installed().renderCube;
    if (render) render(impl, skybox, cube);
}

}  // namespace tdl
