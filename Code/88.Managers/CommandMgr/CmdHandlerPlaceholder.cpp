#include "88.Managers/CommandMgr/CmdHandlerPlaceholder.h"

namespace tdl::NCommands {

CommandResult Execute_notImplemented(const ParseInfo&) { return CommandResult{13}; }

}  // namespace tdl::NCommands
