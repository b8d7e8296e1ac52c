#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "88.Managers/ResourceMgrs/00/NFilepath.h"
#include "90.Utility/tstring.h"

namespace tdl {

class NTextbox;

// What the text layout asks of the script layer above it. The font manager installs the
// parts while it exists; each reaches whichever manager exists at the time of the call.
// Left empty: no style command is known, texts are not expanded, no parser waits for text
// input or the reader and no table row is found.
struct TextLayoutHooks {
    // Whether the markup style's tokens are a line of the script command with this English
    // name; none when the command table has no such command.
    std::function<std::optional<bool>(const tstring& commandName, const std::vector<tstring>& tokens)>
        styleCommandMatches;
    // A script text with its {{...}} expressions expanded.
    std::function<tstring(const tstring& text)> evalText;
    // Whether the current parser waits for the player's text input.
    std::function<bool()> parserWaitsForTextInput;
    // Whether the current parser waits for the reader to go on (PARSE_FIN).
    std::function<bool()> parserWaitsForReader;
    // Lets the current parser go on when it waits for the end of a text display.
    std::function<void()> endTextDisplayWait;
    // One row of a text table; none when the table or the row is missing.
    std::function<std::optional<tstring>(const NFilepath& table, int row)> tableRow;
    // Whether the box is the backlog's, which lays markup out as plain text.
    std::function<bool(const NTextbox& box)> isBacklogFormattingBox;

    // The process-wide hooks; core thread only.
    static TextLayoutHooks& Installed();
};

}  // namespace tdl
