/*
 * Aligns the lines of a text box after the layout. The glyphs first return to the places their
 * stored pen positions give, then each line that has glyphs is measured and shifted as a whole
 * along the text direction. The pen positions stay untouched, so the alignment can be changed or
 * applied again without a new layout.
 */
#include <algorithm>
#include <cmath>

#include "80.Obj/Text/Face/NFace.h"
#include "80.Obj/Text/Textbox/Format/Formatter.h"
#include "80.Obj/Text/Textbox/NTextbox.h"
#include "81.Components/Transform/CTransform.h"
#include "88.Managers/ResourceMgrs/FontMgr/Glyph.h"
#include "90.Utility/Check/FailedCheck.h"

namespace tdl::Formatter {

namespace {

using Vec2 = CoreMath::Vector2<float>;

enum Alignment : int { kStart = 0, kCentre = 1, kEnd = 2 };

// Every glyph of the lines back where the layout put it.
void PutBack(const std::vector<sTextbox::Line>& lines, bool vertical) {
    for (const auto& line : lines) {
        for (const auto& face : line) {
            const CFaceBuffer& buffer = face->GetFaceBuffer();
            setGlyphTransform(face->GetTransform(), vertical, buffer.getBasePos(), buffer.getChar(), buffer.getGlyph());
        }
    }
}

}  // namespace

void ApplyAlignment(NTextbox& box, int alignment) {
    sTextbox& state = box.GetState();
    const bool vertical = state.settings.textVertical;
    // Has to come before the measuring: the centre offset depends on the line's length and not on
    // where it starts, so a second call on glyphs already moved would shift them again.
    PutBack(state.lines, vertical);
    int glyphNumber = 0;
    for (const auto& line : state.lines) {
        // get_line_offset takes the front and back of the line, which an empty one does not have.
        if (line.empty()) continue;
        const Vec2 offset = get_line_offset(box, alignment, line);
        for (const auto& face : line) {
            CTransform& transform = face->GetTransform();
            const Vec2 position = transform.GetXY();
            transform.SetXY({position.x + offset.x, position.y + offset.y});
            // The key is the glyph's number counted through all lines, undrawable characters
            // included, so the counter must advance for each face.
            if (const auto ruby = state.ruby_texts.find(glyphNumber);
                ruby != state.ruby_texts.end() && ruby->second.ruby_textbox) {
                PutBack(ruby->second.ruby_textbox->GetState().lines, vertical);
            }
            ++glyphNumber;
        }
    }
}

CoreMath::Vector2<float> get_line_offset(NTextbox& box, int alignment, const sTextbox::Line& line) {
    const sTextbox& state = box.GetState();
    const auto drawable = [](const std::shared_ptr<NFace>& face) {
        return CFaceBuffer::IsDrawableChar(face->GetFaceBuffer().getChar());
    };
    // Undrawable characters at either end do not count towards the line's extent. A line with
    // nothing drawable is measured by its outermost faces instead.
    const auto firstDrawable = std::find_if(line.begin(), line.end(), drawable);
    const auto lastDrawable = std::find_if(line.rbegin(), line.rend(), drawable);
    NFace& first = firstDrawable != line.end() ? **firstDrawable : *line.front();
    NFace& last = lastDrawable != line.rend() ? **lastDrawable : *line.back();
    const Vec2 pFirst = first.GetTransform().GetXY();
    const Vec2 pLast = last.GetTransform().GetXY();
    const CoreMath::Rect<int>& lastPixels = last.GetFaceBuffer().getGlyph().texturePixelRect;
    Vec2 offset;
    if (!state.settings.textVertical) {
        const auto boxWidth = static_cast<float>(state.settings.width);
        switch (alignment) {
            case kStart:
                // Puts the first drawable glyph at the indent: at x 3 with an indent of 20 the
                // line moves by 17.
                offset = {-pFirst.x + static_cast<float>(first.GetFaceBuffer().getAutoIndentOffset()), 0};
                break;
            case kCentre:
                // Width 401 halves to 200 in whole numbers; with the first glyph at 0 and the last
                // at 80, 20 wide, the offset is 200 - 50 = 150.
                offset = {static_cast<float>(state.settings.width / 2) -
                              (pLast.x - pFirst.x + static_cast<float>(lastPixels.width)) * 0.5f,
                          0};
                break;
            case kEnd: offset = {boxWidth - (static_cast<float>(lastPixels.width) + pLast.x), 0}; break;
            default: TDL_CHECK(false); return {};
        }
    } else {
        const auto boxHeight = static_cast<float>(state.settings.height);
        switch (alignment) {
            case kStart: offset = {0, -pFirst.y}; break;
            case kCentre:
                offset = {0, static_cast<float>(state.settings.height / 2) -
                                 (pLast.y - pFirst.y + static_cast<float>(lastPixels.height)) * 0.5f};
                break;
            case kEnd:
                // Columns end by the character size, not the bitmap height as in the centre case:
                // height 300, last glyph at 250 and size 24 give 26.
                offset = {0, boxHeight - (static_cast<float>(last.GetFaceBuffer().getCharacterSize()) + pLast.y)};
                break;
            default: TDL_CHECK(false); return {};
        }
    }
    // Whole pixels keep the glyphs on the grid setGlyphTransform floors them to; floor rounds -0.5
    // to -1.
    return {std::floor(offset.x), std::floor(offset.y)};
}

}  // namespace tdl::Formatter
