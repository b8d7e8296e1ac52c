#pragma once

#include <memory>

#include "88.Managers/CommandMgr/Commands/Command.h"

namespace tdl {

// The fixed vocabulary of the script language: one shared command per member, each
// registered once from its row in Commands/AllCommands.def with its English name, suffix,
// token bounds and prefix flag, answering "not implemented" until the command handlers
// register their handler. Each row names its member: the command's name, but for the five
// names that are no identifiers and the keywords `if` and `else`.
class CommandTable {
public:
    // Registers every command; needs the command manager.
    CommandTable();

#define TDL_COMMAND(member, name, suffix, min, max, prefix, handler) +1
    static constexpr int kCommandCount = 0
#include "88.Managers/CommandMgr/Commands/AllCommands.def"
        ;
#undef TDL_COMMAND

#define TDL_COMMAND(member, name, suffix, min, max, prefix, handler) std::shared_ptr<NCommand> member;
#include "88.Managers/CommandMgr/Commands/AllCommands.def"
#undef TDL_COMMAND
};

static_assert(sizeof(CommandTable) == CommandTable::kCommandCount * sizeof(std::shared_ptr<NCommand>),
              "one member per command");

}  // namespace tdl
