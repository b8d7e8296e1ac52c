#pragma once

#include <vector>

#include "80.Obj/00/StateObj.h"
#include "80.Obj/Text/Textbox/RubyInfo.h"
#include "80.Obj/Text/Textbox/sTextbox.h"

namespace tdl {

// A text object (kinds text, textbox and the backlog's text box): its state per script
// line, and the reveal that shows its letters one after another.
//
// Seam: the text box's render buffer, its per-frame reveal and its save and load come with
// the text box itself; this class holds what the text layout needs of it.
class NTextbox : public StateObj<sTextbox> {
public:
    NTextbox(const NType& type, const tstring& name, int width, int height);
    // Copies the object, every line's state and the reveal.
    NTextbox(const NTextbox&) = default;

    void Update() override { UpdateState(); }

    // Sets the text (new text with `newText`, else appended) at the current line, lays it
    // out and starts the reveal with `reveal` or shows it whole. An empty text that is not
    // new changes nothing. False when the layout failed (what came before it stays).
    bool SetText(const tstring& text, bool newText, bool reveal, bool fromSkippableLine);
    bool SetNewText(const tstring& text, bool reveal, bool fromSkippableLine) {
        return SetText(text, true, reveal, fromSkippableLine);
    }
    // The layout, then the rubies and the alignment when it succeeded; `reset` empties the
    // box and its rubies first.
    bool FormatText(const tstring& text, bool reset);
    // The horizontal or vertical layout, by the state's textVertical.
    bool FormatLetterWrap(const tstring& text, bool reset, std::vector<RubyInfo>& out_rubyinfo);
    // Aligns the lines at the current line, and the first wait icon with them.
    void SetTextAlignment(int alignment);
    // After a text command: the box takes the text's size and the glyphs move so that the
    // text starts at 0 across the writing direction; then the alignment.
    void ApplyTextLayout();
    // Lays out again the text-table rows the text came from.
    void ReloadTableText();

    // Shows the whole text at once; in play mode the letters then fade to the read alpha.
    void FinishTextDisplay();
    // Reveals the text again from its first letter.
    void RestartTextDisplay();
    // Makes this box the owner of every line's state (a copy's states keep their source).
    void OwnStates();

    // The reveal: a start request turns into a running reveal at the next update, starting
    // at `reveal_start_index` glyphs.
    bool reveal_start_requested = false;
    int reveal_start_index = 0;
    int letters_revealed_since_start = 0;
    bool reveal_running = false;
};

}  // namespace tdl
