#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "00.Core/VNState/UIBasicRes.h"
#include "90.Utility/Singleton/InstalledSide.h"
#include "90.Utility/tstring.h"

namespace tdl {

class NObj;
class NTextbox;

// A voice line the backlog shows: what replays it and where it stands among the visible lines.
struct BacklogVoiceLine {
    std::vector<tstring> voice_args;  // the voice command's arguments after the object name
    int line_index = 0;               // among the visible lines, from 0
};

// A variable a trackbar is bound to, as it stands.
struct NumberVariable {
    bool exists = false;
    std::optional<double> number;  // none when the value is no number
};

// What the objects the player works with ask of the layers above them: buttons and trackbars
// a sound through the sound-effect command, the variables they are bound to, the parsers'
// button-select wait and the backlog's voice lines; the state loops about the parser they run
// their script in; the backlog for its voice buttons and the reader's pace. The core implements it over the managers and the command handlers and installs it
// when it is made; without a manager the answers are those of an engine without it. Core
// thread only.
class UiSide : public InstalledSide<UiSide> {
public:
    // Asking before a side is installed is a fault of the program's start-up: no object can
    // run without it.
    static constexpr const char* kMissingCheck = "UiSide installed";
    static constexpr std::string_view kMissingInfo{};

    virtual ~UiSide() = default;

    // The variable of that name (the current parser's script-local one first), without a
    // message; "vn_backlog_pos" is the backlog's scroll position.
    virtual NumberVariable ReadNumber(const tstring& name) = 0;
    // Writes a number variable at the current line, its kind of number kept; false when there
    // is no such variable or it holds no number.
    virtual bool WriteNumber(const tstring& name, double value) = 0;
    // The backlog's scroll position, 0 (top) to 1, and its change by a scroll bar; 1 (the end)
    // without a backlog, 0 before the story's first state.
    virtual float BacklogScrollPosition() = 0;
    virtual void SetBacklogScrollPosition(float position) = 0;
    // Plays `file` (under "SFX/") as the sound object `objectName`, as the sound-effect
    // command does for the object named `source`.
    virtual void PlaySound(const tstring& source, const tstring& objectName, const tstring& file) = 0;
    // The prefix of the parser's button-select wait; none when that parser does not wait for
    // a button.
    virtual std::optional<tstring> ButtonWaitPrefix(int parserId) = 0;
    // Ends that parser's button-select wait: its prefix is cleared and it reads on.
    virtual void ReleaseButtonWait(int parserId) = 0;
    // The voice line at that index among the lines the backlog shows; none when the backlog
    // shows no voice line there.
    virtual std::optional<BacklogVoiceLine> VisibleVoiceLine(int visibleIndex) = 0;
    // Places a voice button beside its backlog line and fades it with the backlog's text.
    virtual void FollowBacklogLine(NObj& button, const BacklogVoiceLine& line) = 0;
    // Plays a backlog voice line again as the voice object "vn_sysVoice_backlogReplay", each
    // argument one token.
    virtual void ReplayBacklogVoice(const BacklogVoiceLine& line) = 0;

    // The allow_parse at the current line of the parser of that custom id; none when no
    // parser has that id.
    virtual std::optional<bool> LoopAllowsParse(const tstring& customId) = 0;
    // Writes that parser's allow_parse at the current line.
    virtual void SetLoopAllowsParse(const tstring& customId, bool allow) = 0;
    // Moves that parser to the bookmark and lets it read on; false when the bookmark is
    // missing (logged).
    virtual bool WarpLoopToBookmark(const tstring& customId, const tstring& bookmark) = 0;
    // Ends that parser's script.
    virtual void EndLoopScript(const tstring& customId) = 0;
    // Starts `path` at `bookmark` as a parallel script of the base parser under `customId`,
    // after the frame in play mode, when `mayStart` (the loop's NObj::QueuedLineCheck) still
    // lets it then; `value` is the script's one value. Each field is taken as it is: nothing
    // in it is expanded or split again.
    virtual void StartLoopScript(const tstring& customId, const tstring& path, const tstring& bookmark,
                                 const tstring& value, std::function<bool()> mayStart) = 0;

    // The voice button of a backlog view row: a button bound to the voice shown on that row,
    // in the text box's screen space and camera relationship, one layer above it.
    virtual std::shared_ptr<NObj> CreateVoiceButton(const tstring& name, const UIBasicRes& resources, int row,
                                                    NTextbox& textbox) = 0;
    // Adds the object under the root, now or, while the object manager is locked, from the
    // event queue; false when it was refused at once (always without an object manager).
    virtual bool AddToScene(const std::shared_ptr<NObj>& obj) = 0;
    // Lets the current parser go on unless it waits for the reader.
    virtual void ContinueParser() = 0;
};

}  // namespace tdl
