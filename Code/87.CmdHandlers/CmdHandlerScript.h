#pragma once

#include "88.Managers/CommandMgr/CommandResult.h"
#include "88.Managers/CommandMgr/ParseInfo.h"

// The handlers of the script-control commands.
namespace tdl::NCommands {

// The markers: the reader and the line execution act on these lines themselves.
// `/*` opens a block comment: the lines up to one ending in "*/" are skipped.
CommandResult Execute_blockCommentStart(const ParseInfo& info);
// `{` and `}`: 0 for a line of a running parser, 15 for one without a source parser.
CommandResult Execute_blockOpen(const ParseInfo& info);
CommandResult Execute_blockClose(const ParseInfo& info);

}  // namespace tdl::NCommands
