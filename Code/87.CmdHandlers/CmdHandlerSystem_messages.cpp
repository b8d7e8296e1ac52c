/*
 * Shows message boxes, writes log entries and sets the suffix of the window title, all from
 * evaluated script text. The dialog, message and error commands refuse to run outside gameplay
 * mode, and do so before any text is evaluated; the log and title commands make no such test.
 * Message boxes go through the host application, log entries through the log manager or the
 * general log function.
 */
#include "00.Core/CoreHelper.h"
#include "00.Core/HostApp.h"
#include "00.Core/VNState/SysVars.h"
#include "87.CmdHandlers/CmdHandlerScript_shared.h"
#include "87.CmdHandlers/CmdHandlerSystem.h"
#include "88.Managers/LogMgr/LogMgr.h"
#include "88.Managers/ParserMgr/ParserMgr.h"
#include "89.Misc/HelperTokens.h"
#include "89.Misc/HelperUtf8.h"
#include "90.Utility/Log/Log.h"

// The system commands that show or log a message of the game, and the window title's suffix.

namespace tdl::NCommands {

namespace {

// The text of token 1, two line ends and the parser stack when a parser exists.
tstring TextWithStack(const ParseInfo& info) {
    tstring text = ScriptShared::EvalText(info.tokens[1]) + L"\n\n";
    if (CParserMgr::Exists() && CParserMgr::GetInstance().GetParserCount() > 0) {
        text += CParserMgr::GetInstance().GetStackInfo();
    }
    return text;
}

// Without a host application the message is dropped, and the calling command still reports
// success.
void ShowMessage(const tstring& text, const tstring& title) {
    if (HostApp* app = CoreHelper::App()) app->ShowMessageBox(NHelper::wideToUtf8(text), NHelper::wideToUtf8(title));
}

}  // namespace

CommandResult Execute_setTitleSuffix(const ParseInfo& info) {
    CoreHelper::SysVars().title_suffix.setCurVal(ScriptShared::EvalText(info.tokens[1]));
    return CommandResult::success;
}

CommandResult Execute_SystemDialog(const ParseInfo& info) {
    if (!CoreHelper::IsGameplayMode()) return CommandResult::play_mode_only;
    // The title is optional: unless token 2 is quoted, the box gets an empty one.
    const bool titled = NHelper::checkTokensAreQuoted(info.tokens, {2});
    ShowMessage(ScriptShared::EvalText(info.tokens[1]), titled ? ScriptShared::EvalText(info.tokens[2]) : tstring());
    return CommandResult::success;
}

CommandResult Execute_SystemMessage(const ParseInfo& info) {
    if (!CoreHelper::IsGameplayMode()) return CommandResult::play_mode_only;
    ShowMessage(TextWithStack(info), tstring());
    return CommandResult::success;
}

CommandResult Execute_SystemError(const ParseInfo& info) {
    if (!CoreHelper::IsGameplayMode()) return CommandResult::play_mode_only;
    // The text goes out alone here, without the parser stack that the message and log commands
    // append.
    const tstring text = ScriptShared::EvalText(info.tokens[1]);
    // Without a log manager the error still reaches the general log function.
    if (CLogMgr::Exists()) {
        CLogMgr::GetInstance().Log(text, LOG_ERROR, false);
    } else {
        LogOrPrint(text, LOG_ERROR);
    }
    return CommandResult::success;
}

CommandResult Execute_SystemLog(const ParseInfo& info) {
    LogOrPrint(TextWithStack(info), LOG_INFO);
    return CommandResult::success;
}

}  // namespace tdl::NCommands
