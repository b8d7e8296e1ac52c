#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "90.Utility/tstring.h"

namespace tdl {

class NObj;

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

// What buttons and trackbars ask of the layers above them: a sound through the
// sound-effect command, the parsers' button-select wait and the backlog's voice lines.
// The command handlers install the parts when they register; a part left empty answers as
// an engine without that subsystem would: no sound, no parser waits, the backlog shows no
// voice line.
struct UIObjectHooks {
    // The variable of that name (the current parser's script-local one first), without a
    // message; "vn_backlog_pos" is the backlog's scroll position.
    std::function<NumberVariable(const tstring& name)> readNumber;
    // Writes a number variable at the current line, its kind of number kept; false when
    // there is no such variable or it holds no number.
    std::function<bool(const tstring& name, double value)> writeNumber;
    // The backlog's scroll position, 0 (top) to 1, and its change by a scroll bar.
    std::function<float()> backlogScrollPosition;
    std::function<void(float position)> setBacklogScrollPosition;
    // Plays `file` (under "SFX/") as the sound object `objectName`, as the sound-effect
    // command does for the object named `source`.
    std::function<void(const tstring& source, const tstring& objectName, const tstring& file)> playSound;
    // The prefix of the parser's button-select wait; none when that parser does not wait
    // for a button.
    std::function<std::optional<tstring>(int parserId)> buttonWaitPrefix;
    // Ends that parser's button-select wait: its prefix is cleared and it reads on.
    std::function<void(int parserId)> releaseButtonWait;
    // The voice line at that index among the lines the backlog shows; none when the
    // backlog shows no voice line there.
    std::function<std::optional<BacklogVoiceLine>(int visibleIndex)> backlogVoiceLine;
    // Places a voice button beside its backlog line and fades it with the backlog's text.
    std::function<void(NObj& button, const BacklogVoiceLine& line)> followBacklogLine;
    // Plays a backlog voice line again as the voice object "vn_sysVoice_backlogReplay",
    // each argument one token.
    std::function<void(const BacklogVoiceLine& line)> replayBacklogVoice;

    // The process-wide hooks; core thread only.
    static UIObjectHooks& Installed();
};

}  // namespace tdl
