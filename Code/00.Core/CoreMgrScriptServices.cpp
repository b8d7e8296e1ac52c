/*
 * Carries out what the script parsers ask of the rest of the engine: loading Lua code, starting
 * the message-box script, and reaching the dialog, text areas, movies, voices, host and global
 * document. Most calls test that their subsystem exists and then forward to it. The message-box
 * script is the longer case, because it has to build a command line of its own before it can start
 * a script.
 */
#include "00.Core/CoreMgrScriptServices.h"

#include "00.Core/CoreMgr.h"
#include "00.Core/HostApp.h"
#include "87.CmdHandlers/CmdHandlerScript.h"
#include "87.CmdHandlers/CmdHandlerSound.h"
#include "87.CmdHandlers/CmdHandlerText.h"
#include "87.CmdHandlers/ObjectRequests.h"
#include "88.Managers/Dialog/NDialog.h"
#include "88.Managers/ExternScriptMgr/ExternScriptMgr.h"
#include "88.Managers/GameStateMgr/GameStateMgr.h"
#include "88.Managers/ObjMgr/ObjHelper.h"
#include "88.Managers/ObjMgr/ObjMgr.h"
#include "88.Managers/ParserMgr/ParserMgr.h"
#include "90.Utility/Foundation/WideFormat.h"

namespace tdl {

std::optional<bool> CoreMgrScriptServices::LuaLoadFile(const tstring& path, int parser_id) {
    // Empty tells the caller that there was no script manager to ask, while false is that
    // manager's own answer.
    if (!CExternScriptMgr::Exists()) return std::nullopt;
    return CExternScriptMgr::GetInstance().LoadFile(path, parser_id);
}

std::optional<bool> CoreMgrScriptServices::LuaLoad(int parser_id, const tstring& code, const tstring& name) {
    if (!CExternScriptMgr::Exists()) return std::nullopt;
    return CExternScriptMgr::GetInstance().Load(parser_id, code, name);
}

bool CoreMgrScriptServices::DialogActive() { return NDialog::Exists() && NDialog::GetInstance().IsActive(); }

std::pair<CommandResult, std::int32_t> CoreMgrScriptServices::StartMessageBoxScript(const NFilepath& path) {
    Parser* base = CParserMgr::Exists() ? CParserMgr::GetInstance().BaseParser() : nullptr;
    // The script is started from the base parser, so without one nothing is started and -1 stands
    // in for the parser id.
    if (!base) return {CommandResult::failed, -1};
    ParseInfo info = NCommands::ComposedLine({L"script", path.GetText()});
    // The command's words and its line text are set separately. For the path a.txt the words are
    // "script" and "a.txt", and the line is "script a.txt".
    info.line = fmt::format(L"script {}", path.GetText());
    info.SetSourceParser(base);
    const NCommands::ScriptStarted started =
        NCommands::StartScript(info, *base, ScriptType::branch, NCommands::ScriptStart{tstring(), path, {}, {}});
    return {started.result, started.unique_id};
}

std::optional<ScriptServices::TextArea> CoreMgrScriptServices::CurrentTextArea() {
    return NCommands::CurrentTextArea();
}

void CoreMgrScriptServices::FinishTextDisplay() { NCommands::FinishCurrentTextDisplay(); }

bool CoreMgrScriptServices::MovieExists() { return CObjMgr::Exists() && getObjWithNType(NType::movie) != nullptr; }

void CoreMgrScriptServices::MarkVoicesForFadeout() {
    if (CObjMgr::Exists()) NCommands::MarkVoicesForFadeout();
}

namespace {

// The host of the core that exists now; none without one.
HostApp* Host() { return CoreMgr::Exists() ? CoreMgr::GetInstance().App() : nullptr; }

}  // namespace

void CoreMgrScriptServices::StartTextInput() {
    if (HostApp* app = Host()) app->StartTextInput();
}

pugi::xml_document* CoreMgrScriptServices::GlobalDocument() {
    // The pointer leads to the manager's own document and not to a copy, so changes through it
    // reach the manager, and it must not be kept beyond the manager's life.
    return CGameStateMgr::Exists() ? &CGameStateMgr::GetInstance().GetGlobalDoc() : nullptr;
}

}  // namespace tdl
