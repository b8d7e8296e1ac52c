#pragma once

#include <glm/mat3x3.hpp>

#include <cstddef>
#include <optional>

#include "88.Managers/ResourceMgrs/ShaderMgr/Shaders/MaskStage/MaskLocations.h"
#include "88.Managers/ResourceMgrs/ShaderMgr/Shaders/SpriteImpl/NShader_SpriteImpl.h"

namespace tdl {

// A sprite changing from one frame to the next: a cross-fade by the passed fraction, or,
// with an alpha-transition image, a switch where that image's red value is at most the
// fraction; an object mask may clip it (local positions flipped vertically).
class NShader_SpriteAnimationImpl : public NShader_SpriteImpl {
public:
    static constexpr int kFirstUnit = 0;
    static constexpr int kNextUnit = 1;
    static constexpr int kAlphaTransitionUnit = 2;
    static constexpr int kMaskUnit = 3;

    // The program's stages: all of them, or those of a sprite that shows one picture (the
    // picture blended towards is the one shown), without rule image or mask. The second
    // draws such a sprite as the first does, with less work per pixel; it has no next,
    // rule-image or mask uniforms, and sets of them change nothing. The third is the second
    // for a fade that stands at its start or end (a fraction of exactly 0 or 1, as for a
    // picture without animation): the composed alpha is then the picture's own, which its
    // discard tests directly, to the same pixels. The fourth is the second without the
    // discard of nearly transparent pixels, for pictures that have none (alpha at least
    // kSolidAlphaMin everywhere): it draws them to the same pixels. The untinted ones are the
    // second to the fourth without the product with the colour, for a colour of exactly
    // white (1, 1, 1, 1), which changes no channel: they draw to the same pixels with less
    // work, and have no colour uniform.
    enum class Stages {
        all,
        pictureOnly,
        stillPicture,
        solidPicture,
        pictureOnlyUntinted,
        stillPictureUntinted,
        solidPictureUntinted
    };
    static constexpr std::size_t kStagesCount = 7;

    // The least alpha (0 to 255) of a picture that the discard never touches, whatever the
    // fade's fraction: the fade's composed alpha is at least three quarters of the
    // picture's, here well above the threshold of 0.01 (2.55 of 255) after filtering.
    static constexpr int kSolidAlphaMin = 8;

    explicit NShader_SpriteAnimationImpl(Stages stages = Stages::all);

    void bindTexture(const platform::gl::Texture2D& texture) const override;
    void bindNextTexture(const platform::gl::Texture2D& texture) const;
    // Binds the rule image and switches the rule path on; null switches it off.
    void bindAlphaTransitionTexture(const platform::gl::Texture2D* texture) const;
    void SetTimePassedFraction(float fraction) const;
    void SetTextureMatrices(const glm::mat3& first, const glm::mat3& next) const;
    const MaskLocations& Mask() const { return _mask; }

    static const std::string& VertexSource();
    static const std::string& FragmentSource(Stages stages = Stages::all);

private:
    int _useAlphaTransition;
    int _timePassedFraction;
    int _matrixFirst;
    int _matrixNext;
    MaskLocations _mask;
    mutable std::optional<float> _sentTimePassedFraction;
    mutable std::optional<glm::mat3> _sentMatrixFirst;
    mutable std::optional<glm::mat3> _sentMatrixNext;
};

}  // namespace tdl
