/*
 * Turns a code point, size, bold flag and outline thickness into a glyph with metrics and a
 * picture in the font's atlas. getGlyph looks by code point, then by glyph index; when both miss,
 * loadGlyph has FreeType render it, adjusts a drawn vertical form and hands the picture to the
 * atlas. Failed glyphs are stored empty, so they are not tried again at each request. The face has
 * a single current pixel size, shared by glyphs, kerning and line metrics, so each of these
 * selects its size before reading the face.
 */
#include "88.Managers/ResourceMgrs/FontMgr/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BITMAP_H
#include FT_GLYPH_H
#include FT_OUTLINE_H
#include FT_STROKER_H

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "88.Managers/ResourceMgrs/00/NStream.h"
#include "88.Managers/ResourceMgrs/FontMgr/GlyphPicture.h"
#include "90.Utility/Check/FailedCheck.h"
#include "90.Utility/Foundation/WideFormat.h"
#include "90.Utility/Log/Log.h"

namespace tdl {

namespace {

// FreeType metrics are 26.6 fixed point.
constexpr float kFixedPointUnit = 64.f;
// Bold widens outlines and bitmaps by one pixel, and advances by as much.
constexpr FT_Pos kBoldStrength = 64;
constexpr float kBoldAdvance = 1.f;
constexpr int kBorder = GlyphPicture::kBorder;
constexpr std::uint8_t kCoverageFull = 255;
constexpr int kBitsPerByte = 8;
constexpr int kBoldKeyBit = 31;
// Marks the key of a vertical form drawn from the glyph of its written character. Glyph
// indices stay below 2^16.
constexpr std::uint32_t kDrawnFormKeyBit = std::uint32_t{1} << 30;
constexpr int kThicknessKeyShift = 32;
constexpr std::uint32_t kFirstUnkeyedCodePoint = std::uint32_t{1} << kBoldKeyBit;
// A kerning key holds two code points below Unicode's end and the size.
constexpr int kKerningCodePointBits = 21;
constexpr std::uint32_t kFirstUnkeyedKerningCodePoint = std::uint32_t{1} << kKerningCodePointBits;
// The widest and tallest bitmap a glyph may have at a size: a few times the size leaves room
// for wide, tall and outlined glyphs, while a broken font can blow an outline up to tens of
// thousands of pixels, and its bitmap would take their square in memory.
constexpr double kGlyphSideFactor = 8;
constexpr double kLeastGlyphSideLimit = 64;
// Underline metrics of a bitmap face, as fractions of the character size.
constexpr float kBitmapUnderlineOffsetDivisor = 10.f;
constexpr float kBitmapUnderlineHeightDivisor = 14.f;

// The index fills the low bits, bold is bit 31 and the raw bits of the thickness are the upper
// half: index 5, bold, thickness 1 gives 0x3F80000080000005. Bits are compared, not values, so
// thickness 0 and -0 get separate entries.
std::uint64_t GlyphKey(std::uint32_t glyphIndex, bool bold, float outlineThickness) {
    return (std::uint64_t{std::bit_cast<std::uint32_t>(outlineThickness)} << kThicknessKeyShift) |
           (std::uint64_t{bold} << kBoldKeyBit) | std::uint64_t{glyphIndex};
}

void LogLoadFailure(const char* cause) {
    LogOrPrint(fmt::format("Failed to load font from memory ({})", cause), LOG_INFO);
}

double GlyphSideLimit(std::uint32_t characterSize) {
    // Size 4 gets the floor of 64 pixels, size 30 gets 240.
    return std::max(kLeastGlyphSideLimit, kGlyphSideFactor * characterSize);
}

// The bitmap with a transparent border of one pixel, rows top first; mono bitmaps become
// full coverage or none.
std::vector<std::uint8_t> BorderedCoverage(const FT_Bitmap& bitmap, int width, int height) {
    const int rows = static_cast<int>(bitmap.rows);
    const int columns = static_cast<int>(bitmap.width);
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    const int stride = bitmap.pitch >= 0 ? bitmap.pitch : -bitmap.pitch;
    for (int y = 0; y < rows; ++y) {
        // A negative pitch means the rows are stored bottom first: of 3 rows, y 0 then reads
        // stored row 2.
        const int sourceRow = bitmap.pitch >= 0 ? y : rows - 1 - y;
        const std::uint8_t* source = bitmap.buffer + static_cast<std::ptrdiff_t>(sourceRow) * stride;
        std::uint8_t* target = pixels.data() + static_cast<std::size_t>(y + kBorder) * static_cast<std::size_t>(width) +
                               static_cast<std::size_t>(kBorder);
        if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) {
            for (int x = 0; x < columns; ++x) {
                // Mono rows pack eight pixels in a byte, the leftmost in the highest bit: x 10 is
                // byte 1, bit 5.
                const bool set = (source[x / kBitsPerByte] >> (kBitsPerByte - 1 - x % kBitsPerByte)) & 1;
                target[x] = set ? kCoverageFull : 0;
            }
        } else {
            std::memcpy(target, source, static_cast<std::size_t>(columns));
        }
    }
    return pixels;
}

}  // namespace

Font::Font(std::size_t glyphBudgetTexels, std::shared_ptr<GlyphMemory> allFonts)
    : m_atlas(glyphBudgetTexels, std::move(allFonts)) {}

Font::~Font() {
    // The face reads the stream's bytes in place, so it must be gone before the stream is let go.
    releaseFace();
    m_fontStream.reset();
}

// Closes the face but keeps the rendered glyphs, since references to them may have been handed
// out.
void Font::releaseFace() {
    // Another face maps code points to other glyphs, and kerns other pairs.
    for (auto& [size, page] : m_glyphPages) page.byCodePoint.clear();
    m_kerning.clear();
    // The stroker and face are released before their library: closing a FreeType library destroys
    // the faces still open in it, and releasing one afterwards would free it twice.
    m_ftStroker.reset();
    m_face.reset();
    m_ftLibrary.reset();
}

bool Font::loadFromStream(const std::shared_ptr<NStream>& stream_) {
    if (!TDL_CHECK(stream_)) return false;
    // The old face goes first, so a failed load leaves the font without a face rather than with
    // the former one.
    releaseFace();
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library)) {
        LogLoadFailure("failed to initialize FreeType");
        return false;
    }
    m_ftLibrary = platform::text::FtLibrary(library);
    if (!TDL_CHECK_AS(static_cast<bool>(m_ftLibrary), "library")) return false;

    const std::string& bytes = stream_->content();
    FT_Face face = nullptr;
    if (FT_New_Memory_Face(m_ftLibrary.get(), reinterpret_cast<const FT_Byte*>(bytes.data()),
                           static_cast<FT_Long>(bytes.size()), 0, &face)) {
        LogLoadFailure("failed to create the font face");
        return false;
    }
    // Held by a local handle until all steps have succeeded, so an early return frees it and
    // `m_face` stays null.
    platform::text::FtFace newFace(face);
    FT_Stroker stroker = nullptr;
    if (FT_Stroker_New(m_ftLibrary.get(), &stroker)) {
        LogLoadFailure("failed to create the stroker");
        return false;
    }
    platform::text::FtStroker newStroker(stroker);
    // Every later lookup passes Unicode code points, so a face without such a map is refused.
    if (FT_Select_Charmap(newFace.get(), FT_ENCODING_UNICODE)) {
        LogLoadFailure("failed to set the Unicode character set");
        return false;
    }
    if (!TDL_CHECK_AS(static_cast<bool>(newStroker), "stroker") || !TDL_CHECK_AS(static_cast<bool>(newFace), "face")) {
        return false;
    }
    m_ftStroker = std::move(newStroker);
    m_face = std::move(newFace);
    // Keeps the bytes alive for as long as the face reads them.
    m_fontStream = stream_;
    return true;
}

NFilepath Font::getFilepath() const { return m_fontStream ? m_fontStream->getFilepath() : NFilepath(); }

// Callers must have checked `m_face`. A size in range can still fail, because a bitmap-only face
// has only the sizes it was made with.
bool Font::selectPixelSize(std::uint32_t characterSize) {
    if (characterSize < kMinCharacterSize || characterSize > kMaxCharacterSize) return false;
    // Skips the FreeType call when the size is already current, the common case in a run of text.
    if (m_face->size != nullptr && m_face->size->metrics.x_ppem == characterSize) return true;
    return FT_Set_Pixel_Sizes(m_face.get(), 0, characterSize) == 0;
}

Font::GlyphPage& Font::pageOfSize(std::uint32_t characterSize) {
    // The null test matters on the first call: a request for size 0 would otherwise match the
    // initial `m_lastPageSize` with no page behind it.
    if (!m_lastPage || m_lastPageSize != characterSize) {
        m_lastPage = &m_glyphPages[characterSize];
        m_lastPageSize = characterSize;
    }
    return *m_lastPage;
}

const Glyph& Font::getGlyph(std::uint32_t codePoint, std::uint32_t characterSize, bool bold, float outlineThickness) {
    GlyphPage& page = pageOfSize(characterSize);
    if (!TDL_CHECK_AS(static_cast<bool>(m_face), "m_face != nullptr")) {
        // Without a face every request is the empty glyph of index 0.
        return page.glyphs[GlyphKey(0, bold, outlineThickness)];
    }
    // Code points that reach the bold bit are not remembered: their key would be another's.
    const bool remembered = codePoint < kFirstUnkeyedCodePoint;
    const std::uint64_t request = GlyphKey(codePoint, bold, outlineThickness);
    if (remembered) {
        // The quick path: neither the character map nor the glyph map is asked.
        if (auto known = page.byCodePoint.find(request); known != page.byCodePoint.end()) return *known->second;
    }
    const VerticalForms::Form* form = nullptr;
    // Code points that show the same glyph meet on one key here, so the glyph is rendered and
    // stored in the atlas once.
    const std::uint64_t key = GlyphKey(glyphIndexOf(codePoint, form), bold, outlineThickness);
    auto found = page.glyphs.find(key);
    if (found == page.glyphs.end()) {
        // Stored whatever loadGlyph returns, an empty glyph included, so a failure is rendered and
        // logged once for its key.
        found = page.glyphs.emplace(key, loadGlyph(codePoint, characterSize, bold, outlineThickness, form)).first;
    }
    // The pointer stays good because an unordered_map doesn't move its elements when it grows, and
    // glyphs are not erased from a page.
    if (remembered) page.byCodePoint.emplace(request, &found->second);
    return found->second;
}

std::uint32_t Font::glyphIndexOf(std::uint32_t codePoint, const VerticalForms::Form*& drawnFrom) const {
    drawnFrom = nullptr;
    const FT_UInt index = FT_Get_Char_Index(m_face.get(), codePoint);
    // The face's own glyph for the form wins; the written character is tried only when there is
    // none.
    if (index != 0) return index;
    const VerticalForms::Form* form = VerticalForms::EntryOfForm(codePoint);
    const FT_UInt written = form ? FT_Get_Char_Index(m_face.get(), form->written) : 0;
    if (written == 0) return 0;
    drawnFrom = form;
    // The mark keeps the turned or moved picture apart from the plain character: if that has index
    // 40, the form is stored under 40 plus 2^30.
    return written | kDrawnFormKeyBit;
}

Glyph Font::loadGlyph(std::uint32_t codePoint, std::uint32_t characterSize, bool bold, float outlineThickness,
                      const VerticalForms::Form* drawnFrom) {
    Glyph glyph;
    // selectPixelSize must come before renderGlyph, which loads at whatever size the face has.
    if (!TDL_CHECK_AS(static_cast<bool>(m_face), "face") || !selectPixelSize(characterSize)) return glyph;
    auto picture = renderGlyph(drawnFrom ? drawnFrom->written : codePoint, characterSize, bold, outlineThickness);
    if (!picture) return glyph;
    if (drawnFrom) {
        // The ascender and descender are those of the size just selected, in 1/64 pixel.
        const float ascender = static_cast<float>(m_face->size->metrics.ascender) / kFixedPointUnit;
        const float descender = static_cast<float>(m_face->size->metrics.descender) / kFixedPointUnit;
        switch (drawnFrom->drawing) {
            case VerticalForms::Drawing::turned: picture->TurnClockwise(ascender, descender); break;
            case VerticalForms::Drawing::toCorner: picture->MoveToOppositeCorner(ascender, descender); break;
            case VerticalForms::Drawing::upright: break;
        }
    }
    // Set before the picture is looked at, so a space, or a glyph the atlas can't take, still
    // moves the pen.
    glyph.advance = picture->advance;
    glyph.vertAdvance = picture->vertAdvance;
    if (picture->coverage.empty()) return glyph;
    // Read only after the form has been drawn, which works on the picture itself.
    const int textureWidth = picture->width;
    const int textureHeight = picture->height;
    auto image = platform::Image::FromBytes(platform::PixelFormat::R8, textureWidth, textureHeight,
                                            std::move(picture->coverage), 1);
    const bool loaded = image.has_value();
    TDL_CHECK(loaded);
    const std::optional<GlyphAtlas::Place> place = loaded ? m_atlas.Add(std::move(*image)) : std::nullopt;
    // An image that was made but got no place means the atlas is full. An image that could not be
    // made has failed the check above and is not reported as full.
    if (loaded && !place) {
        reportAtlasFull(codePoint, characterSize, textureWidth, textureHeight);
        return glyph;
    }
    glyph.border = kBorder;
    glyph.texturePixelRect = {kBorder, kBorder, textureWidth, textureHeight};
    const float quadWidth = static_cast<float>(textureWidth) + 2 * outlineThickness;
    const float quadHeight = static_cast<float>(textureHeight) + 2 * outlineThickness;
    // FreeType measures horiBearingY upward from the baseline, while the bounds grow downward, so
    // it is negated. A bearing of 12 puts the top edge at -12. vertBearingY already runs downward
    // and keeps its sign.
    glyph.bounds = {picture->horiBearingX, -picture->horiBearingY, quadWidth, quadHeight};
    glyph.vertBounds = {picture->vertBearingX, picture->vertBearingY, quadWidth, quadHeight};
    if (place) glyph.texture.emplace(m_atlas, *place);
    glyph.uvRect = {0, 0, 1, 1};
    return glyph;
}

void Font::reportAtlasFull(std::uint32_t codePoint, std::uint32_t characterSize, int width, int height) {
    // If the font's own budget would take the picture, the refusal came from the memory all fonts
    // share, and that is what gets reported.
    if (m_atlas.FontBudgetAdmits(width, height)) {
        GlyphMemory& allFonts = m_atlas.Total();
        if (!allFonts.FirstRefusal()) return;
        LogOrPrint(fmt::format(L"glyph memory of all fonts full ({} of {} bytes): {} U+{:04X} at size {} ({}x{} "
                               L"pixels) and the glyphs after it that need more room are drawn blank",
                               allFonts.HeldTexels(), allFonts.BudgetTexels(), getFilepath().GetText(), codePoint,
                               characterSize, width, height),
                   LOG_ERROR);
        return;
    }
    // One message a font: a full atlas would otherwise log for each new glyph that finds no room.
    if (m_atlasFullReported) return;
    m_atlasFullReported = true;
    LogOrPrint(fmt::format(L"glyph memory of {} full ({} of {} bytes): U+{:04X} at size {} ({}x{} pixels) and the "
                           L"glyphs after it that need more room are drawn blank",
                           getFilepath().GetText(), m_atlas.HeldTexels(), m_atlas.BudgetTexels(), codePoint,
                           characterSize, width, height),
               LOG_ERROR);
}

std::optional<GlyphPicture> Font::renderGlyph(std::uint32_t codePoint, std::uint32_t characterSize, bool bold,
                                              float outlineThickness) {
    // Stroking needs an outline, so embedded bitmaps are turned off when a thickness is asked for.
    const FT_Int32 flags = FT_LOAD_FORCE_AUTOHINT | (outlineThickness != 0 ? FT_LOAD_NO_BITMAP : 0);
    if (FT_Load_Char(m_face.get(), codePoint, flags) != 0) return std::nullopt;
    FT_Glyph taken = nullptr;
    if (FT_Get_Glyph(m_face->glyph, &taken) != 0) return std::nullopt;
    // The glyph is a copy taken out of the face's slot, owned here and freed on every return. The
    // slot keeps the metrics read further down.
    platform::text::FtGlyph image(taken);

    const bool outline = image->format == FT_GLYPH_FORMAT_OUTLINE;
    // Done before measuring, so that the box includes the added weight.
    if (outline && bold) FT_Outline_Embolden(&reinterpret_cast<FT_OutlineGlyph>(image.get())->outline, kBoldStrength);
    // The bitmap's size is known before it is rendered: a stroke widens it by its thickness
    // each way. A glyph no screen could show is refused before it takes the memory.
    FT_BBox box{};
    FT_Glyph_Get_CBox(image.get(), FT_GLYPH_BBOX_PIXELS, &box);
    // A thickness of 2 adds 4 pixels to both width and height. Bitmap glyphs are not stroked and
    // add nothing.
    const double stroke = outline ? 2.0 * std::abs(static_cast<double>(outlineThickness)) : 0.0;
    const double width = static_cast<double>(box.xMax - box.xMin) + stroke;
    const double height = static_cast<double>(box.yMax - box.yMin) + stroke;
    const double limit = GlyphSideLimit(characterSize);
    // Written as a negated test so that a width or height that is not a number is refused too.
    if (!(width <= limit && height <= limit)) {
        LogOrPrint(fmt::format(L"glyph too large: {} (U+{:04X} at size {}: {:.0f}x{:.0f} pixels)",
                               getFilepath().GetText(), codePoint, characterSize, width, height),
                   LOG_ERROR);
        return std::nullopt;
    }
    const FT_Glyph_Metrics& metrics = m_face->glyph->metrics;
    GlyphPicture picture;
    // The slot's metrics know nothing of the widening above, so bold adds its pixel by hand: 640
    // is 10 pixels, 11 in bold.
    picture.advance = static_cast<float>(metrics.horiAdvance) / kFixedPointUnit + (bold ? kBoldAdvance : 0);
    picture.vertAdvance = static_cast<float>(metrics.vertAdvance) / kFixedPointUnit + (bold ? kBoldAdvance : 0);
    // Nor is one rendered that the atlas has no room for: it keeps its place in the line.
    const int pictureWidth = static_cast<int>(width) + 2 * kBorder;
    const int pictureHeight = static_cast<int>(height) + 2 * kBorder;
    // A blank glyph such as a space has no area and needs no room. For the others, returning the
    // picture without coverage lets loadGlyph keep the advances.
    if (width > 0 && height > 0 && !m_atlas.Admits(pictureWidth, pictureHeight)) {
        reportAtlasFull(codePoint, characterSize, pictureWidth, pictureHeight);
        return picture;
    }
    if (outline && outlineThickness != 0) {
        // The radius is in 1/64 pixel: a thickness of 1.5 becomes 96.
        FT_Stroker_Set(m_ftStroker.get(), static_cast<FT_Fixed>(outlineThickness * kFixedPointUnit),
                       FT_STROKER_LINECAP_ROUND, FT_STROKER_LINEJOIN_ROUND, 0);
        // FreeType frees the old glyph and replaces the pointer when stroking succeeds, so the
        // handle gives up ownership first and takes back whatever the pointer holds. On failure
        // that is the glyph without a stroke.
        FT_Glyph stroked = image.release();
        FT_Glyph_Stroke(&stroked, m_ftStroker.get(), 1);
        image = platform::text::FtGlyph(stroked);
    }
    // A glyph that cannot become a bitmap renders as nothing, cached like any failed glyph.
    FT_Glyph converted = image.release();
    const FT_Error converting = FT_Glyph_To_Bitmap(&converted, FT_RENDER_MODE_NORMAL, nullptr, 1);
    // Taken back before the error is tested, so the glyph is freed on failure as well.
    image = platform::text::FtGlyph(converted);
    if (converting != 0) return std::nullopt;
    FT_Bitmap& bitmap = reinterpret_cast<FT_BitmapGlyph>(image.get())->bitmap;
    // A bitmap glyph has no outline to embolden, so its pixels are thickened here, after the
    // conversion.
    if (!outline && bold) FT_Bitmap_Embolden(m_ftLibrary.get(), &bitmap, kBoldStrength, kBoldStrength);

    // Nothing to draw, but the advances are already set.
    if (bitmap.width == 0 || bitmap.rows == 0) return picture;
    // A 10 by 14 bitmap becomes 12 by 16 with a border of one pixel.
    picture.width = static_cast<int>(bitmap.width) + 2 * kBorder;
    picture.height = static_cast<int>(bitmap.rows) + 2 * kBorder;
    picture.coverage = BorderedCoverage(bitmap, picture.width, picture.height);
    picture.horiBearingX = static_cast<float>(metrics.horiBearingX) / kFixedPointUnit;
    picture.horiBearingY = static_cast<float>(metrics.horiBearingY) / kFixedPointUnit;
    picture.vertBearingX = static_cast<float>(metrics.vertBearingX) / kFixedPointUnit;
    picture.vertBearingY = static_cast<float>(metrics.vertBearingY) / kFixedPointUnit;
    picture.outline = outlineThickness;
    return picture;
}

CoreMath::Vector2<float> Font::getKerningOffset(std::uint32_t first, std::uint32_t second,
                                                std::uint32_t characterSize) {
    // A code point of 0 stands for no neighbour and gives no offset. The face is tested before
    // FT_HAS_KERNING, which reads through it.
    if (first == 0 || second == 0 || !m_face || !FT_HAS_KERNING(m_face.get())) return {0, 0};
    // Values too large for their field would run into the next one and match another pair, so they
    // go past the cache.
    if (first >= kFirstUnkeyedKerningCodePoint || second >= kFirstUnkeyedKerningCodePoint ||
        characterSize > kMaxCharacterSize) {
        return faceKerning(first, second, characterSize);
    }
    // The second code point has bits 0 to 20, the first 21 to 41 and the size those from 42 up. A
    // size of at most 1024 needs 11 bits, so 53 are used. Order counts: A before V and V before A
    // are separate entries.
    const std::uint64_t key = (std::uint64_t{characterSize} << (2 * kKerningCodePointBits)) |
                              (std::uint64_t{first} << kKerningCodePointBits) | second;
    if (const auto known = m_kerning.find(key); known != m_kerning.end()) return known->second;
    // Pairs without kerning are stored too, as zero, so the face isn't asked for them again.
    return m_kerning.emplace(key, faceKerning(first, second, characterSize)).first->second;
}

CoreMath::Vector2<float> Font::faceKerning(std::uint32_t first, std::uint32_t second, std::uint32_t characterSize) {
    if (!selectPixelSize(characterSize)) return {0, 0};
    FT_Vector kerning{0, 0};
    FT_Get_Kerning(m_face.get(), FT_Get_Char_Index(m_face.get(), first), FT_Get_Char_Index(m_face.get(), second),
                   FT_KERNING_DEFAULT, &kerning);
    // A scalable face answers in 1/64 pixel, so -128 is -2 pixels; for a bitmap face the value is
    // taken as it is.
    const float unit = FT_IS_SCALABLE(m_face.get()) ? kFixedPointUnit : 1.f;
    return {static_cast<float>(kerning.x) / unit, static_cast<float>(kerning.y) / unit};
}

float Font::getLineHeight(std::uint32_t characterSize) {
    if (!m_face || !selectPixelSize(characterSize)) return 0;
    // The face's recommended distance between baselines at the selected size.
    return static_cast<float>(m_face->size->metrics.height) / kFixedPointUnit;
}

float Font::getUnderlineOffset(std::uint32_t characterSize) {
    if (!m_face || !selectPixelSize(characterSize)) return 0;
    if (!FT_IS_SCALABLE(m_face.get())) return static_cast<float>(characterSize) / kBitmapUnderlineOffsetDivisor;
    // The position is in font units and negative below the baseline. y_scale turns it into 1/64
    // pixel, and the minus makes it a distance downward: -100 in a face of 1000 units at size 20
    // is -128, so 2 pixels.
    return -static_cast<float>(FT_MulFix(m_face->underline_position, m_face->size->metrics.y_scale)) / kFixedPointUnit;
}

float Font::getUnderlineHeight(std::uint32_t characterSize) {
    if (!m_face || !selectPixelSize(characterSize)) return 0;
    // A bitmap face has no font units to scale, so the size stands in: size 28 gives 2 pixels.
    if (!FT_IS_SCALABLE(m_face.get())) return static_cast<float>(characterSize) / kBitmapUnderlineHeightDivisor;
    // Scaled like the offset, but a thickness is a length and keeps its sign.
    return static_cast<float>(FT_MulFix(m_face->underline_thickness, m_face->size->metrics.y_scale)) / kFixedPointUnit;
}

bool Font::getFontSupportsVertical() const {
    // Without a face the answer is no, as FT_HAS_VERTICAL would read through a null pointer.
    if (!TDL_CHECK_AS(static_cast<bool>(m_face), "m_face")) return false;
    return FT_HAS_VERTICAL(m_face.get());
}

}  // namespace tdl
