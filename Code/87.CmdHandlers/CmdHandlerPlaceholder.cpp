/*
 * Answers a command line with result 13 and reads nothing from it.
 */
#include "87.CmdHandlers/CmdHandlerPlaceholder.h"

namespace tdl::NCommands {

CommandResult Execute_notImplemented(const ParseInfo&) { return CommandResult{13}; }

}  // namespace tdl::NCommands
