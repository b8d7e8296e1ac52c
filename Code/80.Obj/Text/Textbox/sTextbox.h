#pragma once

#include <map>
#include <memory>
#include <vector>

#include "80.Obj/00/NState_Abstract.h"
#include "80.Obj/Text/Textbox/RubyInfo.h"
#include "80.Obj/Text/Textbox/TextboxSettings.h"
#include "80.Obj/Text/Textbox/WaitIconInfo.h"
#include "81.Components/Buffers/CFaceBuffer.h"
#include "88.Managers/ResourceMgrs/00/NFilepath.h"
#include "90.Utility/Math/Rect.h"
#include "90.Utility/tstring.h"

namespace tdl {

class Font;
class NFace;

// The state record of a text box, one per script line that changed it: the text, the
// glyph objects that draw it (shared between the line copies), the style template new
// glyphs copy, the fonts it keeps alive, and the layout and reveal settings.
class sTextbox : public NState_Abstract {
public:
    using Line = std::vector<std::shared_ptr<NFace>>;

    sTextbox();

    // Draws only while set.
    bool visible = true;
    // One character per glyph, line feeds written in the text included.
    tstring text;
    // `text` plus the line feeds the layout inserted when wrapping.
    tstring laid_out_text;
    // Ruby annotations by the index of their first base character.
    std::map<int, RubyInfo> ruby_texts;
    std::vector<Line> lines;
    std::vector<WaitIconInfo> waitIcons;
    // Union of the placed glyphs' rectangles.
    CoreMath::Rect<float> text_bounds;
    // The style template: font, size, style, fill and outline of new glyphs.
    CFaceBuffer face_style;
    // Every font loaded into this state, kept alive while the state exists.
    std::vector<std::shared_ptr<Font>> loaded_fonts;
    TextboxSettings settings;

    // Empties the texts and the lines; the bounds become (0, 0, 0, 0).
    void ClearText();
    // Appends the glyph to the last line and its character to both texts, and grows the
    // bounds by its rectangle (not for tab and line feed). Refuses (null) a null glyph.
    NFace* AddLetter(const std::shared_ptr<NFace>& face);
    // A line feed the layout inserted: `laid_out_text` only.
    void AddLayoutChar(wchar_t character);
    // Removes the last character of both texts and the last glyph of the last non-empty
    // line, dropping empty lines at the end; answers that glyph, null without one.
    std::shared_ptr<NFace> RemoveLastLetter();
    // `text` as the script wrote it, for another box to lay out in its own way: without the
    // layout's line breaks, and with the presentation forms a vertical box shows turned back
    // into the characters written.
    tstring WrittenText() const;
    // `text` with its ruby annotations turned back into markup and its angle brackets
    // escaped, to lay it out again.
    tstring BuildMarkupText() const;
    // The path of the style's font; the default path without one.
    NFilepath GetFontName() const;
    // The line size; when none is set, character size × 1.5 (truncated), kept from then on.
    int getTextLineSize();
    // Takes the font under "Fonts/" as the style's font; false when it does not load (the
    // font pool reports why).
    bool loadFontFromFile(const tstring& name);
    void SetTextShadow(int style, float thickness, const CoreMath::Vector2<int>& offset,
                       const CoreMath::Colour& colour);
    void SetSize(int width, int height);
    // Makes the icon at `index` (the list grows with empty entries to reach it) an image
    // object of the picture; false, the entry as it was, for an empty name or a picture
    // that does not load.
    bool SetWaitIcon(int index, int position_type, const tstring& filename, const CoreMath::Vector2<float>& offset);
};

}  // namespace tdl
