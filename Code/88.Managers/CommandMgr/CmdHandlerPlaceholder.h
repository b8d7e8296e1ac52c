#pragma once

#include "88.Managers/CommandMgr/CommandResult.h"
#include "88.Managers/CommandMgr/ParseInfo.h"

namespace tdl::NCommands {

// The handler of every command whose own handler is not part of the build yet: it does
// nothing and answers 13, which the dispatch reports as "Command: {} is not_implemented.".
CommandResult Execute_notImplemented(const ParseInfo& info);

}  // namespace tdl::NCommands
