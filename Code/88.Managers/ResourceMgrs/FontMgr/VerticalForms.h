#pragma once

namespace tdl {

// The vertical presentation forms of punctuation and brackets, which vertical text shows in
// place of the characters as written. Many fonts made for vertical text (IPAGothic among
// them) have no glyph at these code points: a font then draws the form from the written
// character's glyph, as the form looks.
class VerticalForms {
public:
    // How the written character's glyph becomes the form.
    enum class Drawing {
        turned,    // turned a quarter clockwise: brackets, dashes, the low line
        toCorner,  // moved to the opposite corner of its cell: the forms of 、 。 , sit top right
        upright,   // as it stands: the forms of ! ? : ; are these marks upright
    };
    struct Form {
        char32_t written;
        char32_t form;
        Drawing drawing;
    };

    // The form of a unit as written; the unit itself when it has none.
    static char32_t FormOf(char32_t written);
    // The entry of a presentation form; null for any other code point.
    static const Form* EntryOfForm(char32_t form);
};

}  // namespace tdl
