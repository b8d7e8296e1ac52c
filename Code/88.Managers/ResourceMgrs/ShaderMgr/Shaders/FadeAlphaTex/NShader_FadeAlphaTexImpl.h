#pragma once

#include "88.Managers/ResourceMgrs/ShaderMgr/Shaders/SpriteImpl/NShader_SpriteImpl.h"
#include "90.Utility/tstring.h"

namespace tdl {

// The program of a fade through a rule image: a pixel shows or vanishes as the band
// [`g_min`, `g_max`] passes the red value of the rule image (unit 1) at its coordinates.
class NShader_FadeAlphaTexImpl : public NShader_SpriteImpl {
public:
    static constexpr int kObjectUnit = 0;
    static constexpr int kRuleUnit = 1;

    // `fragmentSource` is one of FadeInSource and FadeOutSource.
    NShader_FadeAlphaTexImpl(const tstring& name, const std::string& fragmentSource);

    void bindTexture(const platform::gl::Texture2D& texture) const override;
    void SetBand(float min, float max) const;

    static const std::string& FadeInSource();
    static const std::string& FadeOutSource();

    const tstring name;

private:
    int _gMin;
    int _gMax;
};

}  // namespace tdl
