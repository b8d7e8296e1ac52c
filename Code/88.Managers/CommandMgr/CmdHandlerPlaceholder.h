#pragma once

#include "88.Managers/CommandMgr/CommandResult.h"
#include "88.Managers/CommandMgr/ParseInfo.h"

namespace tdl::NCommands {

// The handler every command starts with, until the command handlers register their own
// (the converter, which only maps names, never registers them): it does nothing and
// answers 13, which the dispatch reports as "Command: {} is not_implemented.".
CommandResult Execute_notImplemented(const ParseInfo& info);

}  // namespace tdl::NCommands
