#pragma once

#include <memory>
#include <optional>

#include "88.Managers/CommandMgr/CommandResult.h"
#include "88.Managers/CommandMgr/ParseInfo.h"
#include "88.Managers/ResourceMgrs/00/NFilepath.h"
#include "88.Managers/ResourceMgrs/00/StreamLoadTypes.h"

namespace tdl {
class NObj;
}

// What the sound and voice handlers share.
namespace tdl::NCommands::SoundShared {

// For a script line, the background fetch of its sound file: none to go on, else the
// handler's answer (19 while the file is read, 12 for an undefined path or a failed read).
std::optional<CommandResult> FetchAhead(const ParseInfo& info, const NFilepath& path, StreamLifetime lifetime);
// The volume a new object starts at: 0 for a command word with the suffix "0", else 100.
float StartVolume(const ParseInfo& info);
// Adds the successor to the scene in place of the same-named object the name search found,
// which goes only once the successor is taken.
CommandResult ReplaceAndAdd(const std::shared_ptr<NObj>& replaced, const std::shared_ptr<NObj>& made);

}  // namespace tdl::NCommands::SoundShared
