#pragma once

#include <memory>
#include <optional>

#include "90.Utility/tstring.h"

namespace tdl {

// What the objects the player works with ask of the script side above them: the state loops
// about the parser they run their script in. The core implements it over the parsers and the
// command handlers and installs it when it is made; without a parser the answers are those
// of an engine with no script running. Core thread only.
class UiSide {
public:
    virtual ~UiSide() = default;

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
    // after the frame in play mode; `value` is the script's one value. Each field is taken
    // as it is: nothing in it is expanded or split again.
    virtual void StartLoopScript(const tstring& customId, const tstring& path, const tstring& bookmark,
                                 const tstring& value) = 0;

    // The installed side. None installed is a fault of the program's start-up: reported as a
    // failed check, then the process stops, since no object can run without it.
    static UiSide& Installed();
    // Installs `side` and hands back the one it replaces.
    static std::unique_ptr<UiSide> Install(std::unique_ptr<UiSide> side);
};

}  // namespace tdl
