/*
 * Hands a yes/no question to the message-box script and acts on the answer. Show leaves the text
 * in a script variable, then keeps the callback and the id of the parser that runs the script;
 * FinishImmediate uses both to run the callback and resume that parser.
 */
#include "88.Managers/Dialog/NDialog.h"

#include "00.Core/CoreHelper.h"
#include "00.Core/CoreState.h"
#include "00.Core/VNState/SysVars.h"
#include "88.Managers/ParserMgr/ParserMgr.h"
#include "88.Managers/ParserMgr/ScriptServices.h"
#include "88.Managers/VarParserMgr/VNVar.h"
#include "90.Utility/Foundation/WideFormat.h"
#include "90.Utility/Log/Log.h"
#include "Platform/Debug/OutputChannel.h"

namespace tdl {

bool NDialog::Show(const tstring& message, Callback callback) {
    // The new message and callback are dropped here, so true does not mean that a box was shown.
    if (_active || !CoreState::Current()) return true;
    if (!CoreHelper::MsgboxScriptExists()) {
        platform::OutputLine(platform::OutputChannel::Debug) << "[NDialog] dialog script does not exist. continue. ";
        if (callback) callback();
        return true;
    }
    SysVars& vars = CoreHelper::SysVars();
    vars.userVars.trimToCurLine();
    // Set before the script starts, so its first lines can already read the question.
    vars.userVars.getCurVal(false)[L"vn_msg_str"] = VNVar(message, VNVarRange::TEMP_LOCAL);
    _result_callback = std::move(callback);
    const NFilepath path = vars.sysMsgboxScript.getCurVal(true);
    ScriptServices* services = ScriptServices::InstalledOrNull();
    const auto [result, parserId] =
        services ? services->StartMessageBoxScript(path) : std::pair{CommandResult::failed, -1};
    if (result != CommandResult::success) {
        LogOrPrint(fmt::format(L"dialog script: {} could not be run.", path.GetText()), LOG_ERROR);
        return false;
    }
    _dialog_parser_id = parserId;
    const Parser* parser = CParserMgr::Exists() ? CParserMgr::GetInstance().GetParserByUniqueId(parserId) : nullptr;
    // A script that has already ended by now leaves no dialog active.
    _active = parser && !parser->IsEndOfScript();
    return true;
}

void NDialog::FinishImmediate(std::int32_t answer) {
    LogOrPrint(tstring(L"\nNDialog::FinishImmediate"), LOG_INFO);
    // The command stays: a later yes, with or without a box open, runs it again.
    if (answer == kYes && _result_callback) _result_callback();
    // Looked up after the callback, which can be any code and could leave an earlier pointer
    // stale.
    Parser* parser = CParserMgr::Exists() ? CParserMgr::GetInstance().GetParserByUniqueId(_dialog_parser_id) : nullptr;
    if (parser && parser->getParserState() == ParserState::WAIT_MSGBOXSEL) {
        LogOrPrint(tstring(L"WAIT_MSGBOXSEL COMPLETE: RELEASING WAIT_MSGBOXSEL \n"), LOG_INFO);
        std::ignore = parser->setParserState(ParserState::PARSE_CONT);
    }
    // Cleared last: a Show made inside the callback of an active dialog returns true without
    // asking.
    _active = false;
    _dialog_parser_id = -1;
}

void NDialog::Update() {
    if (!CoreHelper::CoreVars().gameplaymode) _active = false;
}

}  // namespace tdl
