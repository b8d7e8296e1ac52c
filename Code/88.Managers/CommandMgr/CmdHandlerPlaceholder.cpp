/*
 * Answers not_implemented for any line, without reading it.
 */
#include "88.Managers/CommandMgr/CmdHandlerPlaceholder.h"

namespace tdl::NCommands {

CommandResult Execute_notImplemented(const ParseInfo&) { return CommandResult::not_implemented; }

}  // namespace tdl::NCommands
