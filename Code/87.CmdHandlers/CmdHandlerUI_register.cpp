#include <utility>

#include "87.CmdHandlers/CmdHandlerScript.h"
#include "87.CmdHandlers/CmdHandlerUI.h"
#include "87.CmdHandlers/ObjectRequests.h"
#include "88.Managers/Dialog/NDialog.h"
#include "88.Managers/ParserMgr/ParserMgr.h"
#include "90.Utility/Foundation/WideFormat.h"

namespace tdl::NCommands {

namespace {

// The message-box script starts as the base parser's `script` command would start it, its
// path taken as it is.
std::pair<CommandResult, std::int32_t> StartMessageBoxScript(const NFilepath& path) {
    Parser* base = CParserMgr::Exists() ? CParserMgr::GetInstance().BaseParser() : nullptr;
    if (!base) return {CommandResult::failed, -1};
    ParseInfo info = ComposedLine({L"script", path.GetText()});
    info.line = fmt::format(L"script {}", path.GetText());
    info.SetSourceParser(base);
    const ScriptStarted started = StartScript(info, *base, ScriptType::branch, ScriptStart{tstring(), path, {}, {}});
    return {started.result, started.unique_id};
}

}  // namespace

void InstallDialogHooks() { NDialog::SetScriptStarter(&StartMessageBoxScript); }

}  // namespace tdl::NCommands
