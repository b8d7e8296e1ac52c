#pragma once

#include <glm/vec4.hpp>
#include <optional>
#include <string>

#include "88.Managers/ResourceMgrs/ShaderMgr/Shaders/MaskStage/MaskLocations.h"
#include "88.Managers/ResourceMgrs/ShaderMgr/Shaders/SpriteImpl/NShader_SpriteImpl.h"
#include "90.Utility/tstring.h"

namespace tdl {

// Text glyphs one at a time: the glyph picture's red channel is the coverage, the colour
// shades from the base colour to `colour1` below the texture coordinate `colour0_stop`, and
// an object mask may clip the text (local positions not flipped). The picture is the
// region `font_region` of the bound texture.
class NShader_GlyphImpl : public NShader_SpriteImpl {
public:
    static constexpr int kFontUnit = 0;
    static constexpr int kMaskUnit = 1;

    NShader_GlyphImpl();

    void bindTexture(const platform::gl::Texture2D& texture) const override;
    // v at which the gradient starts, 0..1; 1 draws the plain base colour.
    void SetColour0Stop(float stop) const;
    // The gradient's end colour, channels 0..1.
    void SetColour1(const glm::vec4& colour) const;
    // The picture's region of the bound texture: left, top, width, height in texture
    // coordinates; (0, 0, 1, 1), the whole texture, until set.
    void SetFontRegion(const glm::vec4& region) const;
    const MaskLocations& Mask() const { return _mask; }

    static const std::string& FragmentSource();

    const tstring name = L"NShader_GlyphImpl";

private:
    int _colour0Stop;
    int _colour1;
    int _fontRegion;
    MaskLocations _mask;
    mutable std::optional<float> _sentColour0Stop;
    mutable std::optional<glm::vec4> _sentColour1;
    mutable std::optional<glm::vec4> _sentFontRegion;
};

}  // namespace tdl
