/*
 * Turns shown story text into stored display lines and shows a window of them in a text box.
 * pushNewLine decides whether a text is logged, and AddText wraps it by laying it out in that same
 * box. scrollBacklog gathers the window into _pending_view_text, which ApplyPendingText puts into
 * the box later. Voices wait in a queue until a text is logged and are then filed by line index,
 * which GetVisibleVoiceInfo turns into a row. SetTextbox has to come before BuildView, and
 * BuildView before scrolling, which needs the number of rows.
 */
#include "80.Obj/Text/Backlog/NBacklog.h"

#include <algorithm>

#include "00.Core/CoreHelper.h"
#include "00.Core/HostApp.h"
#include "00.Core/VNState/SysVars.h"
#include "80.Obj/00/SceneSide.h"
#include "80.Obj/00/UiSide.h"
#include "80.Obj/Text/Textbox/NTextbox.h"
#include "88.Managers/LogMgr/LogClock.h"
#include "88.Managers/ResourceMgrs/FontMgr/Font.h"
#include "90.Utility/Check/FailedCheck.h"
#include "90.Utility/Foundation/WideFormat.h"
#include "90.Utility/Log/Log.h"

namespace tdl {

namespace {

constexpr int kNone = -1;
// Every scroll is logged with its time; an update only when it took this long.
constexpr float kScrollLogMs = 0.f;
constexpr float kSlowUpdateMs = 500.f;

SysVars& Sys() { return CoreHelper::SysVars(); }

bool TextCollection() { return CoreHelper::CoreVars().runMode == RunMode::text_collection; }

// Every two-character "\n" becomes a line break.
tstring WithLineBreaks(tstring text) {
    for (std::size_t at = text.find(L"\\n"); at != tstring::npos; at = text.find(L"\\n", at + 1)) {
        text.replace(at, 2, L"\n");
    }
    return text;
}

int CountLineBreaks(const tstring& text) { return static_cast<int>(std::count(text.begin(), text.end(), L'\n')); }

// For a text of nothing but breaks the search gives npos, and the minimum turns that into the
// length: two breaks give 2, an empty text 0.
int LeadingLineBreaks(const tstring& text) {
    return static_cast<int>(std::min(text.find_first_not_of(L'\n'), text.size()));
}

}  // namespace

NBacklog::NBacklog() : NObj(NType::sysBacklog, kName) { MakePermanent(); }

bool NBacklog::SetTextbox(const std::shared_ptr<NTextbox>& textbox) {
    const TextboxSettings& settings = textbox->GetState(NStateGetMethod::PUSH).settings;
    if (!settings.auto_indent_chars.empty() || settings.auto_indent_offset != 0) {
        LogOrPrint(tstring(L"cannot apply auto indent on backlog textbox"), LOG_ERROR);
        return false;
    }
    // The type and the name stored below are what Update searches by when the link to the box has
    // to be restored.
    textbox->setNType(NType::sysBacklogTextbox);
    textbox->SetVisible(false);
    Sys().curBacklogUseTextboxName.pushCurVal() = textbox->getName();
    _textbox_for_formatting.pushCurVal() = textbox;
    return true;
}

int NBacklog::GetRowHeight() {
    const std::shared_ptr<NTextbox> textbox = GetTextbox();
    if (!textbox) return 0;
    sTextbox& state = textbox->GetState();
    const int lineSize = state.getTextLineSize();
    if (lineSize != kNone) return lineSize;
    const std::shared_ptr<Font>& font = state.face_style.getFont();
    return font ? static_cast<int>(font->getLineHeight(state.face_style.getCharacterSize())) : 0;
}

bool NBacklog::BuildView(const UIBasicRes& res) {
    const std::shared_ptr<NTextbox> textbox = GetTextbox();
    if (!TDL_CHECK_AS_IN(textbox != nullptr, "_textbox_for_formatting.getCurVal()", "BuildView")) return false;
    if (!textbox->GetState().face_style.getFont()) {
        LogOrPrint(tstring(L"no font set"), LOG_ERROR);
        return false;
    }
    // A box 300 high with a line size of 40 gives 7 rows; the part of a row left over is dropped.
    const int lineSize = GetRowHeight();
    // A line size below one pixel fits no row at all (and would divide by zero).
    _max_lines_to_display_in_view = lineSize < 1 ? 0 : textbox->GetState().settings.height / lineSize;
    TDL_CHECK_AS_IN(_max_lines_to_display_in_view > 0, "_max_lines_to_display_in_view > 0", "BuildView");
    // Kept for saving and for Update, which builds the view again from this very member, so res
    // and resources may be the same object.
    resources = res;
    if (res.image_untouched.empty() || res.image_touched.empty() || res.image_clicked.empty()) {
        LogOrPrint(tstring(L"button resources not set"), LOG_ERROR);
        return false;
    }
    UiSide& ui = UiSide::Installed();
    for (int row = 0; row < _max_lines_to_display_in_view; ++row) {
        const tstring name = kButtonPrefix + std::to_wstring(row);
        // Without an object manager there is no earlier button to replace.
        const SceneSide::Search found =
            SceneSide::Installed().SearchByName(name, {NType::button}).value_or(SceneSide::Search{nullptr, true});
        if (!found.valid) return false;
        // Made before the earlier button of that name is destroyed, so a failure here leaves the
        // earlier one in place.
        const std::shared_ptr<NObj> button = ui.CreateVoiceButton(name, res, row, *textbox);
        if (!button) return false;
        if (found.found) found.found->Destroy();
        if (!ui.AddToScene(button)) return false;
    }
    return true;
}

void NBacklog::ShowBacklog(bool show) {
    if (const std::shared_ptr<NTextbox> textbox = GetTextbox()) textbox->SetVisible(show);
    // Update sets the box's visibility from this value, so setting the box alone would not last.
    Sys().backlog_showing.pushCurVal() = show;
}

// Takes the oldest waiting voice, so the queue must not be empty. The voice leaves the queue even
// when the line already has one and it is refused.
bool NBacklog::RecordVoice(int line) {
    BacklogVoiceInfo voice = _pending_voices.front();
    _pending_voices.pop_front();
    if (_voices.contains(line)) {
        LogOrPrint(fmt::format(L"backlog voice already exists at line: {}", line), LOG_ERROR);
        return false;
    }
    voice.index = line;
    _voices.emplace(line, std::move(voice));
    return true;
}

bool NBacklog::pushNewLine(const tstring& text, bool new_text) {
    if (!TextCollection()) {
        if (!CoreHelper::CoreVars().gameplaymode) {
            // Outside play mode nothing is logged, and that counts as success.
            _lines.clear();
            return true;
        }
        if (Sys().backlog_showing.getCurVal(true)) {
            LogOrPrint(tstring(L"attempting to log to backlog when backlog showing. likely you faded it out."),
                       LOG_ERROR);
            return false;
        }
        if (!GetTextbox() || !add_lines) return true;
    }
    if (text.empty()) return true;
    // New text goes on from the last stored line, so a voice's line is counted from that index;
    // with nothing stored yet it is 0.
    const int lastLine = std::max(static_cast<int>(_lines.size()) - 1, 0);
    if (new_text) {
        // The very first entry gets no page prefix, as there is no earlier text to set it apart
        // from.
        const tstring header = (_lines.empty() ? tstring() : Sys().backlog_new_page_prefix.getCurVal(true)) +
                               Sys().backlog_current_speaker.getCurVal(true);
        // The voice belongs to the line where the header ends. With 10 lines stored the last index
        // is 9, so a header with two breaks files the voice under 11. It has to be worked out
        // before AddText changes the number of lines.
        if (!_pending_voices.empty() && !RecordVoice(lastLine + CountLineBreaks(WithLineBreaks(header)))) return false;
        return AddText(header) && AddText(text);
    }
    if (!_pending_voices.empty() && !RecordVoice(lastLine + LeadingLineBreaks(text))) return false;
    return AddText(text);
}

bool NBacklog::AddText(const tstring& raw) {
    const tstring text = WithLineBreaks(raw);
    if (TextCollection()) {
        if (CoreHelper::App()) CoreHelper::App()->AppendTranscript(text, false);
        return true;
    }
    // The box is about to serve for the layout, so a waiting view text goes in first; left
    // waiting, it would replace the new text afterwards.
    ApplyPendingText();
    const std::shared_ptr<NTextbox> textbox = GetTextbox();
    if (!textbox) return false;
    // The last line and the text are laid out in one run, so that the box's word wrap may
    // move a word that began on that line (an entry joined on without a line break) whole
    // to the next row, as it would in a dialogue box, instead of breaking inside it.
    const tstring last = _lines.empty() ? tstring() : _lines.back();
    if (!textbox->SetNewText(last + text, false, false)) return false;
    const tstring laidOut = textbox->GetState().laid_out_text;
    // The laid-out text begins with this line again, so keeping it would store it twice. It goes
    // after the layout succeeded, so a failure loses nothing.
    if (!_lines.empty()) _lines.pop_back();
    std::size_t start = 0;
    for (std::size_t end = laidOut.find(L'\n'); end != tstring::npos; end = laidOut.find(L'\n', start)) {
        _lines.push_back(laidOut.substr(start, end - start));
        start = end + 1;
    }
    // The rest after the last break is stored even when empty: a text ending in a break leaves an
    // empty line for the next text to start on.
    _lines.push_back(laidOut.substr(start));
    return true;
}

void NBacklog::scrollBacklog(int lines, bool close_at_end) {
    if (!GetTextbox()) {
        LogOrPrint(tstring(L"attempting to scroll backlog when not initialised"), LOG_ERROR);
        return;
    }
    if (lines == 0) return;
    const LogClock clock(std::string("scrollBacklog"), kScrollLogMs);
    // No view has been built yet, so there is no window to move.
    if (_max_lines_to_display_in_view == kNone) return;
    const int rows = _max_lines_to_display_in_view;
    const int last = static_cast<int>(_lines.size()) - 1;
    int target = _last_shown_line + lines;
    if (lines < 0) {
        // Opening goes to the end whatever the number of lines asked for, since the old position
        // may belong to an earlier reading.
        if (!Sys().backlog_showing.getCurVal(true) || _lines.empty()) {
            ShowBacklog(true);
            target = last;
        }
    } else if (target > last && close_at_end) {
        // The script that opened the backlog waits until it closes; a scroll that leaves it
        // open must keep that script, and the keys it bound, in place.
        ShowBacklog(false);
        UiSide::Installed().ContinueParser();
    }
    const int first = std::max(target - rows + 1, 0);
    _last_shown_line = first + rows - 1;
    _pending_view_text.clear();
    for (int i = first; i < first + rows && i <= last; ++i) {
        if (i > first) _pending_view_text += L'\n';
        _pending_view_text += _lines[static_cast<std::size_t>(i)];
    }
}

void NBacklog::SetScrollPosition(float position) {
    const float x = std::clamp(position, 0.f, 1.f);
    const int rows = _max_lines_to_display_in_view;
    const int count = static_cast<int>(_lines.size());
    // With 24 lines, 4 rows and position 0.5 the top line is 10 and the bottom one 13; position 1
    // gives 23, the last line. The scroll then gets the difference from the line shown now.
    const int target = rows == kNone ? 0 : static_cast<int>(static_cast<float>(count - rows) * x) + rows - 1;
    scrollBacklog(target - _last_shown_line, false);
}

float NBacklog::GetScrollPosition() {
    if (!Sys().backlog_showing.getCurVal(true)) return 1.f;
    const int shown = std::max(_last_shown_line, 0);
    const int count = static_cast<int>(_lines.size());
    const int rows = _max_lines_to_display_in_view;
    if (count == shown + 1 || rows == kNone) return 1.f;
    const float position =
        rows < count - 1 ? static_cast<float>(shown - rows + 1) / static_cast<float>(count - rows) : 1.f;
    return std::clamp(position, 0.f, 1.f);
}

BacklogVoiceInfo NBacklog::GetVisibleVoiceInfo(int n) {
    const int first = std::max(_last_shown_line - _max_lines_to_display_in_view + 1, 0);
    auto it = _voices.lower_bound(first);
    for (int skipped = 0; skipped < n && it != _voices.end(); ++skipped) ++it;
    if (it == _voices.end() || it->first >= first + _max_lines_to_display_in_view) return {};
    BacklogVoiceInfo visible = it->second;
    visible.index = std::max(it->first - first, 0);
    return visible;
}

bool NBacklog::ApplyPendingText() {
    if (_pending_view_text.empty()) return false;
    const std::shared_ptr<NTextbox> textbox = GetTextbox();
    if (textbox) {
        TextboxSettings& settings = textbox->GetState().settings;
        const int width = settings.width;
        const int height = settings.height;
        // The lines are wrapped already: the box shows them as they are.
        settings.width = 0;
        settings.height = 0;
        textbox->SetNewText(_pending_view_text, false, false);
        textbox->FinishTextDisplay();
        // Fetched again, so the size goes back into the state in force after the new text and not
        // through a reference taken before it.
        TextboxSettings& after = textbox->GetState().settings;
        after.width = width;
        after.height = height;
    } else {
        LogOrPrint(tstring(L"attempting to scroll backlog when not initialised"), LOG_ERROR);
    }
    // Dropped without a box too, or the same message would be logged again at the next call.
    _pending_view_text.clear();
    return textbox != nullptr;
}

// Voices are keyed by line index, so they go with the lines; one left behind would show beside an
// unrelated new line and block that line's own voice.
void NBacklog::ClearLines() {
    _lines.clear();
    _voices.clear();
}

void NBacklog::Reset() {
    // With the name gone, Update does not search for the lost box again. The test allows a reset
    // when the system variables do not exist.
    if (CoreHelper::SysVars_Exists()) Sys().curBacklogUseTextboxName.pushCurVal().clear();
    ClearLines();
    _textbox_for_formatting.clearHistory();
}

void NBacklog::Update() {
    const LogClock clock(std::string("NBacklog::Update"), kSlowUpdateMs);
    if (!CoreHelper::CoreVars().gameplaymode) {
        ClearLines();
        _pending_voices.clear();
    }
    if (_textbox_for_formatting.empty()) {
        const tstring name = Sys().GetCurBacklogUseTextboxName();
        const auto found =
            name.empty() ? std::nullopt : SceneSide::Installed().SearchByName(name, {NType::sysBacklogTextbox});
        if (found) {
            // SetTextbox hides the box; the end of this same update shows it again if the backlog
            // is open.
            if (auto textbox = std::dynamic_pointer_cast<NTextbox>(found->found); textbox && SetTextbox(textbox)) {
                BuildView(resources);
            }
        }
    }
    NObj::Update();
    const std::shared_ptr<NTextbox> textbox = GetTextbox();
    if (!textbox) return;
    if (textbox->getRunState() != NRunState::alive) {
        Reset();
    } else {
        textbox->SetVisible(Sys().backlog_showing.getCurVal(true));
    }
}

}  // namespace tdl
