#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "80.Obj/Text/Textbox/Format/MarkupScanner.h"
#include "80.Obj/Text/Textbox/RubyInfo.h"
#include "80.Obj/Text/Textbox/sTextbox.h"
#include "90.Utility/Math/Vector2.h"
#include "90.Utility/tstring.h"

namespace tdl {

class CTransform;
class NFace;
class NTextbox;
struct Glyph;

// The text layout of text boxes: the inline markup, horizontal lines and vertical columns
// with their line-break rules, the ruby texts and the alignment of the lines. It works on
// the text box's state of the current line.
namespace Formatter {

// What the markup scanner makes of one unit of the text.
enum ScanAnswer : int {
    kScanText = 0,    // laid out
    kScanMarkup = 1,  // part of a tag: nothing to lay out
    kScanBad = 2,     // bad markup: the layout stops
};

// The scanner over the unit at `index`: text, part of a tag, or bad markup ("bad format
// text: '{}'" with the whole text). A completed opening tag applies its styles to the
// pending style, a copy of `boxStyle`; ruby tags add records to `out_rubyinfo`.
int potential_style_parse(sTextbox& state, const tstring& text, bool markupOff, std::size_t index,
                          const CFaceBuffer& boxStyle, MarkupScanner& scanner, std::vector<RubyInfo>& out_rubyinfo);
// Whether the markup of a text laid out to its end is whole: an opening tag whose ">" never
// came is bad markup (reported as any other), so that a text starting with "<" is not lost
// in silence.
bool markup_complete(const tstring& text, const MarkupScanner& scanner);
// Applies the styles of one tag's text ("textSize 40 | textColour #FF0000"); false when a
// style fails (the styles before it stay applied).
bool apply_style_string(const tstring& tag, CFaceBuffer& style, std::vector<RubyInfo>& out_rubyinfo);

// Lays the text out after what the box shows (after emptying it with `reset`), in lines or
// in columns; false without a font or at bad markup (what came before stays laid out).
bool formatHorizontalLetterWrap(NTextbox& box, const tstring& text, bool reset, std::vector<RubyInfo>& out_rubyinfo);
bool formatVerticalLetterWrap(NTextbox& box, const tstring& text, bool reset, std::vector<RubyInfo>& out_rubyinfo);

// Size, rotation and position of a glyph object placed with its pen at `pen`.
void setGlyphTransform(CTransform& transform, bool vertical, const CoreMath::Vector2<float>& pen, wchar_t unit,
                       const Glyph& glyph);
// The pen advance after the unit: the horizontal advance, or in vertical text the vertical
// advance of an upright unit.
float getAdvance(bool vertical, wchar_t unit, const Glyph& glyph);

// Where the next glyph of the box goes, and the glyph it follows (none at a line start).
struct ContinuationPoint {
    std::shared_ptr<NFace> last;
    CoreMath::Vector2<float> pen;
};
ContinuationPoint getContinuationPoint(NTextbox& box);

// Makes the ruby text boxes of the records, after a layout that succeeded.
void placeRubyTexts(NTextbox& box, const std::vector<RubyInfo>& out_rubyinfo);

// Vertical text: the presentation form shown for a unit, its vertical orientation class
// (1 upright, 2 rotated, 3 transformed else upright, 4 transformed else rotated), and
// whether it is drawn turned by 90 degrees.
wchar_t toVerticalForm(wchar_t unit);
int getVerticalOrientation(wchar_t unit);
bool isSidewaysInVertical(wchar_t unit);

// Puts every glyph back where the layout placed it, then moves each line by its offset
// for the alignment (0 start, 1 centre, 2 end).
void ApplyAlignment(NTextbox& box, int alignment);
CoreMath::Vector2<float> get_line_offset(NTextbox& box, int alignment, const sTextbox::Line& line);

}  // namespace Formatter
}  // namespace tdl
