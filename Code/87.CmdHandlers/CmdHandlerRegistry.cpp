#include "87.CmdHandlers/CmdHandlerRegistry.h"

#include <utility>

#include "87.CmdHandlers/CmdHandlerUI.h"
#include "88.Managers/CommandMgr/CommandMgr.h"
#include "88.Managers/CommandMgr/CommandTable.h"

namespace tdl::NCommands {

// Every handler is declared from its command's row, so that a new command needs no
// declaration besides its row and its definition; the group headers keep theirs, with each
// command's grammar, for the code that calls a handler directly.
#define TDL_COMMAND(member, name, suffix, min, max, prefix, handler) CommandResult handler(const ParseInfo& info);
#include "88.Managers/CommandMgr/Commands/AllCommands.def"
#undef TDL_COMMAND

void RegisterHandlers(CCommandMgr& commands) {
    using Entry = std::pair<CCommandMgr::CommandSlot, CommandResult (*)(const ParseInfo&)>;
    static constexpr Entry kHandlers[] = {
#define TDL_COMMAND(member, name, suffix, min, max, prefix, handler) {&CommandTable::member, handler},
#include "88.Managers/CommandMgr/Commands/AllCommands.def"
#undef TDL_COMMAND
    };
    for (const auto& [slot, handler] : kHandlers) commands.SetHandler(slot, handler);
}

}  // namespace tdl::NCommands
