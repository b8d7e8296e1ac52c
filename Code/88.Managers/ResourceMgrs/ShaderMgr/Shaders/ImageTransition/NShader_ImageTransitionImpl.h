#pragma once

#include "88.Managers/ResourceMgrs/ShaderMgr/Shaders/SpriteImpl/NShader_SpriteImpl.h"
#include "90.Utility/tstring.h"

namespace tdl {

// The image-transition object shader's program: the target's picture (unit 0) changes into
// the destination (unit 1) by a cross-fade, or by a wipe through a rule image (unit 2).
class NShader_ImageTransitionImpl : public NShader_SpriteImpl {
public:
    static constexpr int kOriginalUnit = 0;
    static constexpr int kDestinationUnit = 1;
    static constexpr int kRuleUnit = 2;

    // `fragmentSource` is one of CrossFadeSource and RuleSource; the rule sampler is set up
    // only for the name "vn_imageTransition_alpha".
    NShader_ImageTransitionImpl(const tstring& name, const std::string& fragmentSource);

    void bindTexture(const platform::gl::Texture2D& texture) const override;
    void bindDestinationTexture(const platform::gl::Texture2D& texture) const;
    void bindRuleTexture(const platform::gl::Texture2D& texture) const;
    void SetTimePassedFraction(float fraction) const;

    static const std::string& CrossFadeSource();
    static const std::string& RuleSource();

    const tstring name;

private:
    int _timePassedFraction;
};

}  // namespace tdl
