#pragma once

#include <deque>
#include <map>
#include <memory>
#include <vector>

#include "00.Core/VNState/UIBasicRes.h"
#include "80.Obj/00/LineTrackVar.h"
#include "80.Obj/00/NObj.h"
#include "80.Obj/Text/Backlog/BacklogVoiceInfo.h"

namespace pugi {
class xml_node;
}

namespace tdl {

class NTextbox;

// The history of the text shown in the story: each shown text is wrapped into display lines
// by the text box that later shows them, and kept with the voice that played with it. A
// scroll shows a window of the lines in that box, beside one voice button per row; scrolling
// past the end closes it. Only the button resources are saved. Core thread only.
class NBacklog : public NObj {
public:
    static constexpr const wchar_t* kName = L"vn_backlog";
    static constexpr const wchar_t* kButtonPrefix = L"~vn_backlog_btn";

    NBacklog();

    // Outside play mode the lines go; restores the text box link after a rollback or load,
    // and shows the text box while the backlog is open.
    void Update() override;
    void Render() override {}
    pugi::xml_node SaveObjToData(pugi::xml_node& obj_node) override;
    // The backlog an "obj" element describes (its button resources only); null after the
    // failed check of the step that failed.
    static std::shared_ptr<NBacklog> CreateFromData(const pugi::xml_node& obj_node);

    // Makes the box the backlog's (refused, with a message, when it indents automatically).
    bool SetTextbox(const std::shared_ptr<NTextbox>& textbox);
    // Works out the rows of a view and makes the voice buttons.
    bool BuildView(const UIBasicRes& res);
    void ShowBacklog(bool show);
    // Logs shown text: a new text (new_text) or a continuation of the text shown.
    bool pushNewLine(const tstring& text, bool new_text);
    // Wraps the text onto the stored lines.
    bool AddText(const tstring& text);
    void PushPendingVoice(const BacklogVoiceInfo& voice) { _pending_voices.push_back(voice); }
    // Moves the view by lines (up when negative, which opens a closed backlog at its end);
    // down past the end with close_at_end, it closes and lets the current script go on.
    void scrollBacklog(int lines, bool close_at_end);
    // The view position from 0 (top) to 1 (end).
    void SetScrollPosition(float position);
    float GetScrollPosition();
    // The n-th voice among the visible rows, with its row; index -1 when there is none.
    BacklogVoiceInfo GetVisibleVoiceInfo(int n);
    // Puts the view text into the text box; the render step calls it before drawing. Answers
    // whether the box took a text.
    bool ApplyPendingText();
    // The lines and their voices go; the pending voices stay.
    void ClearLines();
    void Reset();

    std::shared_ptr<NTextbox> GetTextbox() { return _textbox_for_formatting.getCurVal(true); }
    const std::vector<tstring>& GetLines() const { return _lines; }
    const std::map<int, BacklogVoiceInfo>& GetVoices() const { return _voices; }
    int GetRowsPerView() const { return _max_lines_to_display_in_view; }
    // The height of a view row: the text box's line size, or its font's line spacing; 0
    // without a text box or font.
    int GetRowHeight();

    UIBasicRes resources;
    bool add_lines = true;

private:
    bool RecordVoice(int line);

    std::vector<tstring> _lines;
    LineTrackVar<std::shared_ptr<NTextbox>> _textbox_for_formatting;
    int _last_shown_line = -1;
    int _max_lines_to_display_in_view = -1;
    std::map<int, BacklogVoiceInfo> _voices;
    std::deque<BacklogVoiceInfo> _pending_voices;
    tstring _pending_view_text;
};

}  // namespace tdl
