/*
 * Keeps the path of the script that draws the message box, opens a question for a running script
 * and takes in its answer. Execute_setDialogScript stores the path in the settings, Execute_dialog
 * reads it back and hands NDialog the message with a callback, and Execute_dialogResult closes the
 * box with yes or no. The path has to be set before the first question, or the question takes the
 * route without a box. Asking and answering work in gameplay mode only.
 */
#include "00.Core/CoreHelper.h"
#include "00.Core/VNState/LineMacroOrder.h"
#include "00.Core/VNState/SysVars.h"
#include "87.CmdHandlers/CmdHandlerScript_shared.h"
#include "87.CmdHandlers/CmdHandlerSystem.h"
#include "87.CmdHandlers/CmdHandlerUI.h"
#include "88.Managers/CommandMgr/CommandMgr.h"
#include "88.Managers/CommandMgr/CommandTable.h"
#include "88.Managers/Dialog/NDialog.h"
#include "88.Managers/ParserMgr/ParseHandler.h"
#include "88.Managers/ParserMgr/ParserMgr.h"
#include "88.Managers/ResourceMgrs/00/StreamLoadMgr.h"
#include "90.Utility/Foundation/WideFormat.h"
#include "90.Utility/Log/Log.h"

// The message-box dialog: the project's script asks, a yes runs the asking script's command.

namespace tdl::NCommands {

namespace {

using ScriptShared::EvalText;

// Token 1 holds the message. Everything from token 2 to the end of the line is joined into one
// command, so the command may have arguments of its own.
constexpr int kTrueCommandToken = 2;
constexpr wchar_t kYes[] = L"yes";

// The joined command goes in as a single token, so the match is made against its whole text.
// Without a command manager nothing matches.
bool IsEndGame(const tstring& command) {
    if (!CCommandMgr::Exists()) return false;
    return CCommandMgr::GetInstance().Commands()->endGame->checkCommandMatch({command});
}

// Without a message-box script only a true command that is `endGame` alone runs, at once.
CommandResult WithoutMessageBox(const tstring& trueCommand) {
    if (IsEndGame(trueCommand)) {
        LogOrPrint(tstring(L"[CCommandMgr::ExecuteMessageBox] messagebox does not exist, but true func is endGame. "
                           L"allowing error to pass."),
                   LOG_ERROR);
        ExecuteEndGame(ParseInfo());
    } else {
        LogOrPrint(tstring(L"[CCommandMgr::ExecuteMessageBox] messagebox does not exist. continue"), LOG_ERROR);
    }
    // The result is the same whether endGame ran or the command was dropped.
    return CommandResult::failed_assumed_handled;
}

}  // namespace

CommandResult Execute_setDialogScript(const ParseInfo& info) {
    if (!CoreHelper::SysVars_Exists()) return CommandResult::failed;
    CoreHelper::SysVars().sysMsgboxScript.setCurVal(
        NFilepath::CreateFromScriptPath(L"Scripts/", EvalText(info.tokens[1])));
    return CommandResult::success;
}

CommandResult Execute_dialog(const ParseInfo& info) {
    if (!CoreHelper::CoreVars().gameplaymode) return CommandResult::play_mode_only;
    const tstring trueCommand = ParseHandler::JoinTokensFrom(info.tokens, kTrueCommandToken);
    if (!CoreHelper::MsgboxScriptExists()) return WithoutMessageBox(trueCommand);
    // The asker is kept by id, since its parser may be gone by the time the answer comes; the
    // callback captures this id and no pointer.
    const std::int32_t askingId = info.source_parser_unique_id;
    Parser* asking = CParserMgr::Exists() ? CParserMgr::GetInstance().GetParserByUniqueId(askingId) : nullptr;
    if (!asking) {
        LogOrPrint(fmt::format(L"source parser no longer exists. source parser unique_id: '{}'", askingId), LOG_ERROR);
        return CommandResult::failed;
    }
    const tstring message = EvalText(info.tokens[1]);
    const NFilepath script = CoreHelper::SysVars().sysMsgboxScript.getCurVal(true);
    // A question asked by the message-box script itself would need that same script again, so it
    // ends here before any file is fetched.
    if (asking->_filepath_from_tdl_top == script) {
        LogOrPrint(tstring(L"[CCommandMgr::ExecuteMessageBox] messagebox script already running. return."), LOG_INFO);
        return CommandResult::failed_assumed_handled;
    }
    // Only a line of the script itself waits for the file. A result from the fetch becomes the
    // answer of the command, and no box is opened in this call.
    if (info.parse_type == ParseType::own_script) {
        if (const auto fetch = CStreamLoadMgr::TriggerFetchResource_ForCommand(script, StreamLifetime::temporary,
                                                                               StreamDirectory::data))
            return *fetch;
    }
    if (!NDialog::Exists()) return CommandResult::failed;
    // The macro order is captured when the question is asked, not when yes is chosen, so the
    // command runs with the macros its own line had seen.
    auto onYes = [askingId, trueCommand, macrosSeen = LineMacroOrder::Latest()] {
        ParseHandler handler(L"NDialog", trueCommand, macrosSeen);
        ParseHandler::ParseLineOnParser(askingId, handler);
    };
    // One question at a time: while a box is open the dialog drops this one, and its command
    // never runs.
    return NDialog::GetInstance().Show(message, std::move(onYes)) ? CommandResult::success : CommandResult::failed;
}

CommandResult Execute_dialogResult(const ParseInfo& info) {
    if (!CoreHelper::CoreVars().gameplaymode) return CommandResult::play_mode_only;
    // The token is compared as written, without evaluation: exactly `yes` means yes and any other
    // text means no. Without a dialog there is nothing to finish, which still counts as success.
    if (NDialog::Exists())
        NDialog::GetInstance().FinishImmediate(info.tokens[1] == kYes ? NDialog::kYes : NDialog::kNo);
    return CommandResult::success;
}

}  // namespace tdl::NCommands
