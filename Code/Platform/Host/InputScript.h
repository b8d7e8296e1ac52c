#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "00.Core/InputReport.h"

namespace tdl {

class ScriptedInput;

// The player's scripted input (--input FILE): events at frame numbers, counted from 1 as
// --screenshot-at counts them, one a line. Positions are in game coordinates; key names are
// the engine's ("l.click", "enter", "a").
//
//     # a comment; blank lines are skipped too
//     120 move 480 300      the pointer goes to (480, 300)
//     121 press l.click     a mouse button or a keyboard key goes down
//     122 release l.click   and comes up
//     200 key enter         down at frame 200, up at frame 201
//     300 wheel -1          the wheel turns one step down (up is positive)
//
// The events of a frame go in through the host's scripted input before that frame's pump,
// after what the same pump brings from a window, in the order of the file.
class InputScript {
public:
    // Empty with "FILE:LINE: what was expected" in `error` for a line that is none of the above.
    static std::optional<InputScript> Parse(std::string_view text, const std::string& fileName, std::string& error);
    // The file read and parsed; empty with the reason in `error`.
    static std::optional<InputScript> Read(const std::string& path, std::string& error);

    // Queues the events of `frame` for the host's next pump; a position is turned into
    // window pixels now, for the window as it is.
    void QueueFrame(long frame, ScriptedInput& input) const;

private:
    std::map<long, std::vector<InputReport>> _due;  // by frame; pointer positions in game coordinates
};

}  // namespace tdl
