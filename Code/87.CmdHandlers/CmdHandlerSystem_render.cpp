#include "00.Core/CoreHelper.h"
#include "00.Core/VNState/SysVars.h"
#include "87.CmdHandlers/CmdHandlerSystem.h"
#include "89.Misc/HelperTokens.h"

// The rendering switches scripts set for the lines that follow.

namespace tdl::NCommands {

CommandResult Execute_allowRender(const ParseInfo& info) {
    if (!NHelper::checkTokensAreBools(info.tokens, {1})) return CommandResult::invalid_tokens;
    if (!CoreHelper::SysVars_Exists()) return CommandResult::failed;
    CoreHelper::SysVars().allow_render.setCurVal(info.tokens[1] == L"true");
    return CommandResult::success;
}

}  // namespace tdl::NCommands
