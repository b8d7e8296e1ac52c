#pragma once

#include "88.Managers/ResourceMgrs/ShaderMgr/Shaders/MaskStage/MaskLocations.h"
#include "88.Managers/ResourceMgrs/ShaderMgr/Shaders/SpriteImpl/NShader_SpriteImpl.h"
#include "90.Utility/tstring.h"

namespace tdl {

// The alpha-mask object shader's program: the target's texture (unit 0) kept inside the
// mask object's image (unit 1), or kept outside it.
class NShader_AlphaMaskImpl : public NShader_SpriteImpl {
public:
    static constexpr int kTargetUnit = 0;
    static constexpr int kMaskUnit = 1;

    // `fragmentSource` is one of MultiplySource and InverseSource.
    NShader_AlphaMaskImpl(const tstring& name, const std::string& fragmentSource);

    void bindTexture(const platform::gl::Texture2D& texture) const override;
    void bindMaskTexture(const platform::gl::Texture2D& texture) const;
    const MaskLocations& Mask() const { return _mask; }

    static const std::string& MultiplySource();
    static const std::string& InverseSource();

    const tstring name;

private:
    MaskLocations _mask;
};

}  // namespace tdl
