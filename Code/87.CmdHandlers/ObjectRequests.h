#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "88.Managers/CommandMgr/ParseInfo.h"
#include "90.Utility/tstring.h"

// What the objects the player works with ask of the parsers, answered here beside the
// commands that do the same for a script line; the core's UI side forwards to them.
namespace tdl::NCommands {

// A line of `tokens` from another source, on behalf of no parser.
ParseInfo ComposedLine(std::vector<tstring> tokens);

// Plays `file` (under "SFX/") as the sound object `objectName`, as the sound-effect command
// does for the object named `source`.
void PlaySound(const tstring& source, const tstring& objectName, const tstring& file);

// ---- a parser's button-select wait, found by the parser's unique id

// Its prefix; none when that parser does not wait for a button.
std::optional<tstring> ButtonWaitPrefix(int parserId);
// Ends it: the prefix is cleared and the parser reads on.
void ReleaseButtonWait(int parserId);

// ---- the parser a state loop runs its script in, found by its custom id

// Its allow_parse at the current line; none when no parser has that id.
std::optional<bool> LoopAllowsParse(const tstring& customId);
void SetLoopAllowsParse(const tstring& customId, bool allow);
// Moves it to the bookmark and lets it read on; false when the bookmark is missing (logged).
bool WarpLoopToBookmark(const tstring& customId, const tstring& bookmark);
// Ends its script.
void EndLoopScript(const tstring& customId);
// Starts the loop's script from the base parser as `parallel_script` would start it, its
// fields taken as they are; after the frame in play mode, when `mayStart` still lets it then.
void StartLoopScript(const tstring& customId, const tstring& path, const tstring& bookmark, const tstring& value,
                     std::function<bool()> mayStart);

}  // namespace tdl::NCommands
