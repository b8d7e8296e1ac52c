#pragma once

#include "88.Managers/CommandMgr/CommandResult.h"
#include "88.Managers/CommandMgr/ParseInfo.h"

// The handlers of the light commands.
namespace tdl::NCommands {

// `light <name> <x> <y> <r>`: a new light, or one in place of the light of that name; a new
// one is refused while there are 12 or more. `light0` starts it without strength.
CommandResult Execute_light(const ParseInfo& info);
// `lightApply <targets> "true"|"false" [<scope>]`: whether lights act on the model targets;
// other targets are passed over.
CommandResult Execute_lightApply(const ParseInfo& info);
// `lightMode <n>`: lights act on models while n is not 0.
CommandResult Execute_lightMode(const ParseInfo& info);

}  // namespace tdl::NCommands
