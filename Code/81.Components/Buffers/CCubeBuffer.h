#pragma once

#include <memory>

#include "81.Components/Component.h"

namespace tdl {

class CCubeBufferImpl;
class NObj;
class TextureCube;

// The render buffer of a skybox: a cube around the camera showing a cube map, turned with
// the camera but never moved by it, tinted by the object's colour. Each buffer builds its
// own cube at its first draw and is never copied. GL thread only.
class CCubeBuffer : public CComponent {
public:
    CCubeBuffer() = default;
    ~CCubeBuffer() override;

    // A cube buffer is never copied: the copy is none.
    void Clone(std::unique_ptr<CComponent>& out) const override { out.reset(); }

    void Render(NObj& skybox, TextureCube& cube);

    const std::shared_ptr<CCubeBufferImpl>& Impl() const { return impl; }

private:
    std::shared_ptr<CCubeBufferImpl> impl;
};

}  // namespace tdl
