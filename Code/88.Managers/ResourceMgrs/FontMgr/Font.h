#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>

#include "88.Managers/ResourceMgrs/00/NFilepath.h"
#include "88.Managers/ResourceMgrs/FontMgr/Glyph.h"
#include "88.Managers/ResourceMgrs/FontMgr/GlyphAtlas.h"
#include "88.Managers/ResourceMgrs/FontMgr/GlyphPicture.h"
#include "88.Managers/ResourceMgrs/FontMgr/VerticalForms.h"
#include "90.Utility/Math/Vector2.h"
#include "Platform/Text/FtHandle.h"

namespace tdl {

class NStream;

// A TrueType or OpenType font opened with FreeType on the bytes of its stream (not copied,
// so the font keeps the stream), with a cache of rendered glyphs that only grows: pages by
// character size, glyphs in a page by FreeType glyph index, bold flag and outline
// thickness. Their pictures share the font's atlas, so a text draws from a few textures,
// within the atlas's budget. Every font has its own FreeType library, face and stroker. Core
// thread only.
class Font {
public:
    // Character sizes a font renders, in pixels; anything else gives empty glyphs and zero
    // metrics. FreeType keeps the pixel size in 16 bits, and no text needs more.
    static constexpr std::uint32_t kMinCharacterSize = 1;
    static constexpr std::uint32_t kMaxCharacterSize = 1024;

    // `glyphBudgetTexels`: what the atlas of the font's glyph pictures may hold in all;
    // `allFonts`: what the glyph pictures of every font may hold together, which it counts on.
    explicit Font(std::size_t glyphBudgetTexels = GlyphAtlas::kDefaultBudgetTexels,
                  std::shared_ptr<GlyphMemory> allFonts = GlyphMemory::Shared());
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Opens the stream's bytes as a font with a Unicode map; false with the cause logged.
    bool loadFromStream(const std::shared_ptr<NStream>& stream);

    // The cached glyph, rendered on first request. The reference stays valid as long as the
    // font. Code points the face lacks share the glyph of index 0, but for a vertical
    // presentation form whose written character the face has: the form is drawn from that
    // character's glyph (VerticalForms). A glyph larger than any screen at that size is
    // refused with the error "glyph too large: {font} (U+{code} at size {size}: {w}x{h} pixels)"
    // and kept empty, without advance. A glyph the atlas's budget has no room for keeps its
    // advance and has no picture; the first is reported with the error "glyph memory of {font}
    // full ({held} of {budget} bytes): U+{code} at size {size} ({w}x{h} pixels) and the glyphs
    // after it that need more room are drawn blank", once for the font. One that the glyphs
    // of all fonts together have no room for is drawn the same; the first is reported with
    // the error "glyph memory of all fonts full ({held} of {budget} bytes): {font} U+{code} at
    // size {size} ({w}x{h} pixels) and the glyphs after it that need more room are drawn
    // blank", once until a font lets its glyphs go.
    const Glyph& getGlyph(std::uint32_t codePoint, std::uint32_t characterSize, bool bold, float outlineThickness);
    // What to add to the pen between the two characters: x in horizontal, y in vertical text.
    CoreMath::Vector2<float> getKerningOffset(std::uint32_t first, std::uint32_t second, std::uint32_t characterSize);
    float getLineHeight(std::uint32_t characterSize);
    float getUnderlineOffset(std::uint32_t characterSize);
    float getUnderlineHeight(std::uint32_t characterSize);
    // Whether the face carries vertical glyph metrics.
    bool getFontSupportsVertical() const;

    // The path of the font file: the font's name wherever one is shown or saved.
    NFilepath getFilepath() const;
    const std::shared_ptr<NStream>& getStream() const { return m_fontStream; }
    // What the glyph pictures hold: the texels of their atlas's pages.
    std::size_t getGlyphTexels() const { return m_atlas.HeldTexels(); }

private:
    struct GlyphPage {
        std::unordered_map<std::uint64_t, Glyph> glyphs;
        // The glyphs again by code point, bold flag and thickness: a layout asks for each
        // character several times, and the face's character map is far slower to ask.
        std::unordered_map<std::uint64_t, const Glyph*> byCodePoint;
    };

    bool selectPixelSize(std::uint32_t characterSize);
    GlyphPage& pageOfSize(std::uint32_t characterSize);
    CoreMath::Vector2<float> faceKerning(std::uint32_t first, std::uint32_t second, std::uint32_t characterSize);
    // The index of the glyph that shows the code point; for a form drawn from its written
    // character that character's index, marked, and `drawnFrom` its entry (else null).
    std::uint32_t glyphIndexOf(std::uint32_t codePoint, const VerticalForms::Form*& drawnFrom) const;
    Glyph loadGlyph(std::uint32_t codePoint, std::uint32_t characterSize, bool bold, float outlineThickness,
                    const VerticalForms::Form* drawnFrom);
    // The character's glyph rendered at the selected size; nothing when FreeType fails or the
    // glyph is too large (logged).
    std::optional<GlyphPicture> renderGlyph(std::uint32_t codePoint, std::uint32_t characterSize, bool bold,
                                            float outlineThickness);
    void reportAtlasFull(std::uint32_t codePoint, std::uint32_t characterSize, int width, int height);
    void releaseFace();

    platform::text::FtLibrary m_ftLibrary;
    platform::text::FtFace m_face;
    platform::text::FtStroker m_ftStroker;
    GlyphAtlas m_atlas;
    bool m_atlasFullReported = false;
    std::unordered_map<std::uint32_t, GlyphPage> m_glyphPages;
    // The page asked for last (pages never move): text comes in runs of one size.
    GlyphPage* m_lastPage = nullptr;
    std::uint32_t m_lastPageSize = 0;
    // The kerning by size and pair of code points: a layout asks it between every two
    // characters, and the face answers only after looking both up in its character map.
    std::unordered_map<std::uint64_t, CoreMath::Vector2<float>> m_kerning;
    std::shared_ptr<NStream> m_fontStream;
};

}  // namespace tdl
