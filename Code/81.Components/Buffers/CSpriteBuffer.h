#pragma once

#include <memory>
#include <vector>

#include "81.Components/Component.h"
#include "88.Managers/BufferMgr/SpritePass.h"

namespace tdl {

class CSpriteBufferImpl;
class NObj;

// The render buffer of every image-like object: one textured quad placed by the object's
// transform, sized and textured by its sprite animation, coloured by its colour, blended
// by its renderable, drawn through its object shaders (chained when there are several) or
// the built-in sprite program. Copies share the quad. GL thread only.
class CSpriteBuffer : public CComponent {
public:
    CSpriteBuffer() = default;
    CSpriteBuffer(const CSpriteBuffer&) = default;
    ~CSpriteBuffer() override;

    void Clone(std::unique_ptr<CComponent>& out) const override;

    // Draws the object through its own shaders: the shader control advances them first.
    // An object shader without a program draws nothing (the failed check "shader_impl").
    void Render(NObj& obj);
    // Draws the object through the given programs instead.
    void Render(NObj& obj, const std::vector<NShader_SpriteImpl*>& programs);
    void RenderActual(NObj& obj, std::vector<SpritePass> passes);

    const std::shared_ptr<CSpriteBufferImpl>& Impl() const { return impl; }

private:
    std::shared_ptr<CSpriteBufferImpl> impl;
};

}  // namespace tdl
