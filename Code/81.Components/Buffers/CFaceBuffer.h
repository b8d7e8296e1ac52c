#pragma once

#include <cstdint>
#include <glm/mat4x4.hpp>
#include <memory>
#include <optional>
#include <vector>

#include "81.Components/Colour/GradientColour.h"
#include "88.Managers/BufferMgr/GlyphQuad.h"
#include "90.Utility/Math/ColourRGBA.h"
#include "90.Utility/Math/Vector2.h"

namespace tdl {

class CFaceBufferImpl;
class Font;
class NObj;
class NState_Abstract;
struct Glyph;

// How one character of text is drawn: the character, its font, size and style, a gradient
// fill and an outline (the shadow) drawn behind the fill. Text-box states keep one as the
// template new characters copy. The buffer shares ownership of its font, so a font taken
// for one character (an inline font of the markup) lives as long as that character.
// Copied by value; copies share the GPU quads. Core thread only.
class CFaceBuffer {
public:
    // Bit of the text style that makes glyphs bold.
    static constexpr std::int32_t kBoldStyle = 1;

    char16_t getChar() const { return _char; }
    void setChar(char16_t character);
    CoreMath::Vector2<float> getBasePos() const { return _base_pos; }
    void setBasePos(const CoreMath::Vector2<float>& position) { _base_pos = position; }
    const std::shared_ptr<Font>& getFont() const { return _font; }
    void setFont(const std::shared_ptr<Font>& font);
    std::uint32_t getCharacterSize() const { return _character_size; }
    // Refuses a size below 1 or above Font::kMaxCharacterSize: logs "invalid char size: {}"
    // with the value as given and keeps the size.
    void setCharacterSize(std::int64_t size);
    std::int32_t getTextStyle() const { return _text_style; }
    void setTextStyle(std::int32_t style);
    const GradientColour& getFillColor() const { return _fill; }
    void setFillColor(const GradientColour& fill) { _fill = fill; }
    CoreMath::Vector2<int> getOutlineOffset() const { return _outline_offset; }
    void setOutlineOffset(const CoreMath::Vector2<int>& offset) { _outline_offset = offset; }
    const CoreMath::Colour& getOutlineColor() const { return _outline_colour; }
    void setOutlineColor(const CoreMath::Colour& colour);
    float getOutlineThickness() const { return _outline_thickness; }
    void setOutlineThickness(float thickness);
    std::int32_t getAutoIndentOffset() const { return _auto_indent_offset; }
    void setAutoIndentOffset(std::int32_t offset) { _auto_indent_offset = offset; }

    // The glyph the layout measures: the character at the size, bold for any style, without
    // outline; an empty glyph for character 0, and (after the failed check "font") without
    // a font.
    const Glyph& getGlyph() const;

    // The fill and the outline pass, with the character's full transformation-projection
    // and an alpha factor 0..1; the parent state is the text box's (its mask clips the text).
    // Characters 0, tab and line feed and a buffer without font draw nothing; the outline
    // only with a thickness above 0.
    void Render(NState_Abstract& parentState, const glm::mat4& transformation, float alpha);
    void RenderOutline(NState_Abstract& parentState, const glm::mat4& transformation, float alpha);
    // The same passes appended to a text's pass as quads, for one draw of the whole pass.
    void AddFillQuad(std::vector<GlyphQuad>& quads, const glm::mat4& transformation, float alpha);
    void AddOutlineQuad(std::vector<GlyphQuad>& quads, const glm::mat4& transformation, float alpha);

    // False for the characters 0, tab and line feed, which are never drawn.
    static bool IsDrawableChar(char16_t character);

private:
    void ensureGeometryUpdate();
    // Whether the pass draws anything, its glyph brought up to date first when it may.
    bool PrepareFill();
    bool PrepareOutline();
    glm::mat4 OutlineTransformation(const glm::mat4& transformation) const;
    void Draw(NState_Abstract& parentState, const glm::mat4& transformation, float alpha, bool outline);
    // The pass's quad; none at alpha 0 or (after the failed check "_glyph") without glyph.
    std::optional<GlyphQuad> Quad(const glm::mat4& transformation, float alpha, bool outline) const;

    char16_t _char = 0;
    CoreMath::Vector2<float> _base_pos;
    std::shared_ptr<Font> _font;
    std::uint32_t _character_size = 0;
    std::int32_t _text_style = 0;
    GradientColour _fill;
    CoreMath::Vector2<int> _outline_offset;
    CoreMath::Colour _outline_colour = CoreMath::Colour::Black;
    float _outline_thickness = 0;
    bool _geometry_dirty = false;
    std::int32_t _auto_indent_offset = 0;
    std::shared_ptr<CFaceBufferImpl> _fill_face;
    std::shared_ptr<CFaceBufferImpl> _outline_face;
    // Glyphs of the font's cache, which lives as long as the font this buffer shares.
    const Glyph* _fill_glyph = nullptr;
    const Glyph* _outline_glyph = nullptr;
};

}  // namespace tdl
