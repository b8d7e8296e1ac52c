#pragma once

#include <functional>
#include <optional>

#include "90.Utility/tstring.h"

namespace tdl {

// What a state loop asks of the parsers above it about the parser it runs its script in,
// found by its custom id. The command handlers install the parts when they register; left
// empty there are no parsers and nothing starts.
struct StateLoopHooks {
    // The parser's allow_parse at the current line; none when no parser has that id.
    std::function<std::optional<bool>(const tstring& customId)> allowParse;
    // Writes the parser's allow_parse at the current line.
    std::function<void(const tstring& customId, bool allow)> setAllowParse;
    // Moves the parser to the bookmark and lets it read on; false when the bookmark is
    // missing (logged).
    std::function<bool(const tstring& customId, const tstring& bookmark)> warpToBookmark;
    // Ends the parser's script.
    std::function<void(const tstring& customId)> endScript;
    // Starts `path` at `bookmark` as a parallel script of the base parser under `customId`,
    // after the frame in play mode; `value` is the script's one value. Each field is taken
    // as it is: nothing in it is expanded or split again.
    std::function<void(const tstring& customId, const tstring& path, const tstring& bookmark, const tstring& value)>
        startParallelScript;

    // The process-wide hooks; core thread only.
    static StateLoopHooks& Installed();
};

}  // namespace tdl
