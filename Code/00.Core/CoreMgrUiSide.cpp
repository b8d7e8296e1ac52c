#include "00.Core/CoreMgrUiSide.h"

#include "87.CmdHandlers/ObjectRequests.h"

namespace tdl {

std::optional<bool> CoreMgrUiSide::LoopAllowsParse(const tstring& customId) {
    return NCommands::LoopAllowsParse(customId);
}

void CoreMgrUiSide::SetLoopAllowsParse(const tstring& customId, bool allow) {
    NCommands::SetLoopAllowsParse(customId, allow);
}

bool CoreMgrUiSide::WarpLoopToBookmark(const tstring& customId, const tstring& bookmark) {
    return NCommands::WarpLoopToBookmark(customId, bookmark);
}

void CoreMgrUiSide::EndLoopScript(const tstring& customId) { NCommands::EndLoopScript(customId); }

void CoreMgrUiSide::StartLoopScript(const tstring& customId, const tstring& path, const tstring& bookmark,
                                    const tstring& value) {
    NCommands::StartLoopScript(customId, path, bookmark, value);
}

}  // namespace tdl
