/*
 * Turns one character with its font, size and style into a fill quad and an outline quad. Setters
 * mark the geometry dirty, and the glyphs are fetched from the font again when a quad is next
 * prepared. Each quad is either drawn at once or added to a list for a batch; both routes go
 * through the same Prepare step and Quad, so they paint alike. Prepare must come first, since Quad
 * just reads the stored glyph pointers.
 */
#include "81.Components/Buffers/CFaceBuffer.h"

#include <glm/gtc/matrix_transform.hpp>

#include "81.Components/Buffers/TextMask.h"
#include "88.Managers/BufferMgr/BufferMgr.h"
#include "88.Managers/ResourceMgrs/FontMgr/Font.h"
#include "90.Utility/Check/FailedCheck.h"
#include "90.Utility/Foundation/WideFormat.h"
#include "90.Utility/Log/Log.h"

namespace tdl {

namespace {

constexpr char16_t kTab = u'\t';
constexpr char16_t kLineFeed = u'\n';

const Glyph& EmptyGlyph() {
    static const Glyph empty;
    return empty;
}

CoreMath::Colour WithAlphaTimes(CoreMath::Colour colour, float alpha) {
    colour.a *= alpha;
    return colour;
}

}  // namespace

// Tabs and line feeds take part in the text but have no picture, and 0 stands for no character.
bool CFaceBuffer::IsDrawableChar(char16_t character) {
    return character != 0 && character != kTab && character != kLineFeed;
}

void CFaceBuffer::setChar(char16_t character) {
    if (character != _char) _geometry_dirty = true;
    _char = character;
}

void CFaceBuffer::setFont(const std::shared_ptr<Font>& font) {
    if (font != _font) _geometry_dirty = true;
    _font = font;
}

void CFaceBuffer::setCharacterSize(std::int64_t size) {
    // The check is made on the signed 64-bit value, so a negative or huge size is refused before
    // the cast could wrap it. The old size then stays in use.
    if (size < Font::kMinCharacterSize || size > Font::kMaxCharacterSize) {
        LogOrPrint(fmt::format(L"invalid char size: {}", size), LOG_ERROR);
        return;
    }
    const auto accepted = static_cast<std::uint32_t>(size);
    if (accepted != _character_size) _geometry_dirty = true;
    _character_size = accepted;
}

void CFaceBuffer::setTextStyle(std::int32_t style) {
    if (style != _text_style) _geometry_dirty = true;
    _text_style = style;
}

// Colour goes into the paint, not the glyph, so the geometry stays valid.
void CFaceBuffer::setOutlineColor(const CoreMath::Colour& colour) { _outline_colour = colour; }

void CFaceBuffer::setOutlineThickness(float thickness) {
    if (thickness != _outline_thickness) _geometry_dirty = true;
    _outline_thickness = thickness;
}

const Glyph& CFaceBuffer::getGlyph() const {
    if (_char == 0) return EmptyGlyph();
    if (!TDL_CHECK_AS(static_cast<bool>(_font), "font")) return EmptyGlyph();
    return _font->getGlyph(_char, _character_size, _text_style != 0, 0);
}

// The dirty flag survives while the character is 0, so changes made in the meantime still take
// effect once a real character is set.
void CFaceBuffer::ensureGeometryUpdate() {
    if (!TDL_CHECK_AS(static_cast<bool>(_font), "_font")) return;
    const bool bold = (_text_style & kBoldStyle) != 0;
    if (_geometry_dirty && _char != 0) {
        _geometry_dirty = false;
        _fill_glyph = &_font->getGlyph(_char, _character_size, bold, 0);
        // The outline glyph follows every change of the glyph, also the thickness.
        _outline_glyph = nullptr;
    }
    // Fetched apart from the fill glyph, so text without an outline never asks the font for one.
    if (_outline_thickness != 0 && !_outline_glyph) {
        _outline_glyph = &_font->getGlyph(_char, _character_size, bold, _outline_thickness);
    }
}

bool CFaceBuffer::PrepareFill() {
    if (!IsDrawableChar(_char) || !_font) return false;
    ensureGeometryUpdate();
    return true;
}

bool CFaceBuffer::PrepareOutline() {
    if (!IsDrawableChar(_char) || !_font || _outline_thickness <= 0) return false;
    ensureGeometryUpdate();
    return true;
}

glm::mat4 CFaceBuffer::OutlineTransformation(const glm::mat4& transformation) const {
    // glm::translate applies the offset before the given matrix, so it is scaled and turned
    // together with the glyph.
    return glm::translate(transformation,
                          glm::vec3(static_cast<float>(_outline_offset.x), static_cast<float>(_outline_offset.y), 0.f));
}

void CFaceBuffer::Render(NState_Abstract& parentState, const glm::mat4& transformation, float alpha) {
    if (PrepareFill()) Draw(parentState, transformation, alpha, false);
}

void CFaceBuffer::RenderOutline(NState_Abstract& parentState, const glm::mat4& transformation, float alpha) {
    if (PrepareOutline()) Draw(parentState, OutlineTransformation(transformation), alpha, true);
}

void CFaceBuffer::AddFillQuad(std::vector<GlyphQuad>& quads, const glm::mat4& transformation, float alpha) {
    if (!PrepareFill()) return;
    if (auto quad = Quad(transformation, alpha, false)) quads.push_back(*quad);
}

void CFaceBuffer::AddOutlineQuad(std::vector<GlyphQuad>& quads, const glm::mat4& transformation, float alpha) {
    if (!PrepareOutline()) return;
    if (auto quad = Quad(OutlineTransformation(transformation), alpha, true)) quads.push_back(*quad);
}

void CFaceBuffer::Draw(NState_Abstract& parentState, const glm::mat4& transformation, float alpha, bool outline) {
    // Quad makes the same alpha test, which the batch route relies on; here it also spares the
    // work for an invisible glyph.
    if (alpha == 0 || !CBufferMgr::Exists()) return;
    if (const auto quad = Quad(transformation, alpha, outline)) {
        CBufferMgr::DrawGlyph(outline ? _outline_face : _fill_face, TextMask(parentState), *quad);
    }
}

// The given alpha multiplies the colour's own: 0.5 on a colour with alpha 0.5 paints at 0.25. No
// quad comes back for alpha 0 or when no glyph has been prepared.
std::optional<GlyphQuad> CFaceBuffer::Quad(const glm::mat4& transformation, float alpha, bool outline) const {
    if (alpha == 0) return std::nullopt;
    const Glyph* glyph = outline ? _outline_glyph : _fill_glyph;
    if (!TDL_CHECK_AS_IN(glyph != nullptr, "_glyph", "Draw")) return std::nullopt;
    if (outline) {
        const CoreMath::Colour colour = WithAlphaTimes(_outline_colour, alpha);
        // Both colours are the same, so the outline has no gradient, unlike the fill below.
        return GlyphQuad{glyph, transformation, GlyphPaint{colour, 1.f, colour, static_cast<int>(_outline_thickness)}};
    }
    return GlyphQuad{
        glyph, transformation,
        GlyphPaint{WithAlphaTimes(_fill.colour0, alpha), _fill.colour0_stop, WithAlphaTimes(_fill.colour1, alpha), 0}};
}

}  // namespace tdl
