#include "00.Core/CoreHelper.h"
#include "00.Core/HostApp.h"
#include "87.CmdHandlers/CmdHandlerScript_shared.h"
#include "87.CmdHandlers/CmdHandlerSystem.h"
#include "88.Managers/LogMgr/LogMgr.h"
#include "88.Managers/ParserMgr/ParserMgr.h"
#include "89.Misc/HelperUtf8.h"
#include "90.Utility/Log/Log.h"

// The system commands that show or log a message of the game.

namespace tdl::NCommands {

CommandResult Execute_SystemMessage(const ParseInfo& info) {
    if (info.tokens.size() < 2) return CommandResult::invalid_tokens;
    if (!CoreHelper::IsGameplayMode()) return CommandResult::play_mode_only;
    tstring text = ScriptShared::EvalText(info.tokens[1]) + L"\n\n";
    if (CParserMgr::Exists() && CParserMgr::GetInstance().GetParserCount() > 0) {
        text += CParserMgr::GetInstance().GetStackInfo();
    }
    if (HostApp* app = CoreHelper::App()) app->ShowMessageBox(NHelper::wideToUtf8(text), std::string());
    return CommandResult::success;
}

CommandResult Execute_SystemError(const ParseInfo& info) {
    if (info.tokens.size() < 2) return CommandResult::invalid_tokens;
    if (!CoreHelper::IsGameplayMode()) return CommandResult::play_mode_only;
    const tstring text = ScriptShared::EvalText(info.tokens[1]);
    if (CLogMgr::Exists()) {
        CLogMgr::GetInstance().Log(text, LOG_ERROR, false);
    } else {
        LogOrPrint(text, LOG_ERROR);
    }
    return CommandResult::success;
}

}  // namespace tdl::NCommands
