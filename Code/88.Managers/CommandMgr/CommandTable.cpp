#include "88.Managers/CommandMgr/CommandTable.h"

#include "88.Managers/CommandMgr/CmdHandlerPlaceholder.h"
#include "88.Managers/CommandMgr/CommandMgr.h"

namespace tdl {

namespace {

// Every command starts with the placeholder, which answers "not implemented"; the command
// handlers put their own in place when they register (CCommandMgr::SetHandler).
void add(std::shared_ptr<NCommand>& member, const tstring& name, const tstring& suffix, std::int32_t min,
         std::int32_t max, std::int32_t prefix) {
    const std::vector<tstring> suffixes = suffix.empty() ? std::vector<tstring>() : std::vector<tstring>{suffix};
    createCommand(member, name, NCommands::Execute_notImplemented, suffixes, min, max, prefix);
}

}  // namespace

CommandTable::CommandTable() {
#define TDL_COMMAND(member, name, suffix, min, max, prefix, handler) add(member, name, suffix, min, max, prefix);
#include "88.Managers/CommandMgr/Commands/AllCommands.def"
#undef TDL_COMMAND
}

}  // namespace tdl
