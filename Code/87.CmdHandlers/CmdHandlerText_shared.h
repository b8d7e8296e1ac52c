#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "88.Managers/CommandMgr/CommandResult.h"
#include "88.Managers/CommandMgr/ParseInfo.h"
#include "90.Utility/tstring.h"

namespace tdl {
class NTextbox;
}

// What the text handlers share.
namespace tdl::NCommands::TextShared {

using Textboxes = std::vector<std::shared_ptr<NTextbox>>;

// The boxes a text command addresses: with a name, every text, textbox and backlog text box
// whose name matches the expanded name as a regular expression (a bad pattern is logged and
// matches none); without one, the current text area if such a box bears its name.
Textboxes TargetBoxes(const ParseInfo& info, bool nameGiven);
// The box's state for writing at the current line.
void PushState(NTextbox& box);

// For a script line, the background read of the font under "Fonts/": none to go on, else
// the answer (19 while it is read, 12 when it cannot be had).
std::optional<CommandResult> FetchFont(const ParseInfo& info, const tstring& font);
// Whether a glyph can be drawn at that size; else "invalid char size: {}".
bool CharacterSizeAccepted(std::int64_t size);
// The integer of a token that passed the number check (decimals cut off).
int IntAt(const ParseInfo& info, std::size_t index);
// Whether a true/false token says true.
bool TrueAt(const ParseInfo& info, std::size_t index);

}  // namespace tdl::NCommands::TextShared
