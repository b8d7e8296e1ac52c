#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "80.Obj/00/StateObj.h"
#include "80.Obj/Text/Face/FacePool.h"
#include "80.Obj/Text/Textbox/RubyInfo.h"
#include "80.Obj/Text/Textbox/sTextbox.h"

namespace pugi {
class xml_node;
}

namespace tdl {

class CTextboxBuffer;

// A text object (kinds text, textbox and the backlog's text box): its state per script
// line, the reveal that shows its letters one after another at the text speed, its ruby
// readings and the wait icon shown while the script waits for the reader.
class NTextbox : public StateObj<sTextbox> {
public:
    NTextbox(const NType& type, const tstring& name, int width, int height);
    // Copies the object, every line's state and the reveal.
    NTextbox(const NTextbox&) = default;

    void Update() override { UpdateState(); }
    // Starts, advances or finishes the reveal and draws the box, its rubies and wait icon.
    void Render() override;
    // A box that leaves while it is the current text area stops being it.
    void Release() override;
    pugi::xml_node SaveObjToData(pugi::xml_node& obj_node) override;

    // The box an "obj" element describes, its whole text shown; null after the failed
    // check of the step that failed.
    static std::shared_ptr<NTextbox> CreateFromData(const pugi::xml_node& obj_node);

    // Sets the text (new text with `newText`, else appended) at the current line, lays it
    // out and starts the reveal with `reveal` or shows it whole. An empty text that is not
    // new changes nothing. False when the layout failed (what came before it stays).
    bool SetText(const tstring& text, bool newText, bool reveal, bool fromSkippableLine);
    bool SetNewText(const tstring& text, bool reveal, bool fromSkippableLine) {
        return SetText(text, true, reveal, fromSkippableLine);
    }
    // Lays the current text out again after a style change, shown whole.
    bool ReapplyText();
    // The layout, then the rubies and the alignment when it succeeded; `reset` empties the
    // box and its rubies first.
    bool FormatText(const tstring& text, bool reset);
    // The horizontal or vertical layout, by the state's textVertical.
    bool FormatLetterWrap(const tstring& text, bool reset, std::vector<RubyInfo>& out_rubyinfo);
    // Aligns the lines at the current line, and the first wait icon with them.
    void SetTextAlignment(int alignment);
    // After a text command: the box takes the text's size and the glyphs move so that the
    // text starts at 0 across the writing direction; then the alignment and a new buffer.
    void ApplyTextLayout();
    // Lays out again the text-table rows the text came from, in the current column; false
    // when a row was not found.
    bool ReloadTableText();

    // Milliseconds per letter: the box's own speed, else the auto speed (auto reading or a
    // box that follows it) or the text speed; never below 0. 0 shows a text at once.
    int GetTextSpeed();
    // Shows the whole text at once and lets a parser waiting for this display go on; in
    // play mode the letters then fade to the read alpha. The text's length.
    int FinishTextDisplay();
    // Reveals the text again from its first letter.
    void SetRevealRestart();
    bool IsDisplayingText() const { return reveal_pending || revealing; }
    // The backlog takes a box over as its own kind.
    void setNType(NType type) { _ntype = type; }
    // Shows or hides the box without a new line's state.
    void SetVisible(bool visible);
    // Makes this box the owner of every line's state (a copy's states keep their source).
    void OwnStates();

    // The reveal: a pending one starts at the next draw, from `reveal_start_letter`.
    bool reveal_pending = false;
    int reveal_start_letter = 0;
    int letters_revealed = 0;
    std::int64_t reveal_start_time = 0;
    bool revealing = false;
    // The part of the text shown now.
    tstring revealed_text;
    // Rendered time gathered toward the next repetition of a repeating box.
    float repeat_wait_ms = 0;
    std::shared_ptr<CTextboxBuffer> textbox_buffer;
    // The faces of texts this box no longer shows, which its next layouts take first.
    FacePool spare_faces;

private:
    void RevealStep(int speed);
    void FullDraw();
    void DrawRubyText();
    void DrawWaitingForUserInputIcon();
};

}  // namespace tdl
