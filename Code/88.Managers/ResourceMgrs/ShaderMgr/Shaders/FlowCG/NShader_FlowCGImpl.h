#pragma once

#include <glm/vec2.hpp>

#include "88.Managers/ResourceMgrs/ShaderMgr/Shaders/SpriteImpl/NShader_SpriteImpl.h"
#include "90.Utility/tstring.h"

namespace tdl {

// The flowing image: its texture coordinates shifted by `uv_offset`, wrapping around.
class NShader_FlowCGImpl : public NShader_SpriteImpl {
public:
    static constexpr int kObjectUnit = 0;

    NShader_FlowCGImpl();

    void bindTexture(const platform::gl::Texture2D& texture) const override;
    void SetUvOffset(const glm::vec2& offset) const;

    static const std::string& FragmentSource();

    const tstring name = L"NShader_FlowCGImpl";

private:
    int _uvOffset;
};

}  // namespace tdl
