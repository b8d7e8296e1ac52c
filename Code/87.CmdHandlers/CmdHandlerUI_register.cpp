#include <array>
#include <utility>

#include "87.CmdHandlers/CmdHandlerScript.h"
#include "87.CmdHandlers/CmdHandlerSystem.h"
#include "87.CmdHandlers/CmdHandlerUI.h"
#include "87.CmdHandlers/ObjectRequests.h"
#include "88.Managers/CommandMgr/CommandMgr.h"
#include "88.Managers/CommandMgr/CommandTable.h"
#include "88.Managers/Dialog/NDialog.h"
#include "88.Managers/ParserMgr/ParserMgr.h"
#include "88.Managers/ParserMgr/ScriptServices.h"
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

void InstallDialogHooks() {
    NDialog::SetScriptStarter(&StartMessageBoxScript);
    ScriptServices::Installed().dialogActive = [] { return NDialog::Exists() && NDialog::GetInstance().IsActive(); };
}

}  // namespace

void RegisterUIHandlers(CCommandMgr& commands) {
    using Entry = std::pair<CCommandMgr::CommandSlot, CommandResult (*)(const ParseInfo&)>;
    static constexpr std::array<Entry, 18> kHandlers{{
        {&CommandTable::setDialogScript, Execute_setDialogScript},
        {&CommandTable::dialog, Execute_dialog},
        {&CommandTable::dialogResult, Execute_dialogResult},
        {&CommandTable::endGame, Execute_endGame},
        {&CommandTable::button, Execute_button},
        {&CommandTable::btnText, Execute_btnText},
        {&CommandTable::touchableRes, Execute_touchableRes},
        {&CommandTable::touchArea, Execute_touchArea},
        {&CommandTable::touchAreaScreen, Execute_touchAreaScreen},
        {&CommandTable::touchAlpha, Execute_touchAlpha},
        {&CommandTable::touchMode, Execute_touchMode},
        {&CommandTable::touchStateForce, Execute_touchStateForce},
        {&CommandTable::defaultTouchMode, Execute_defaultTouchMode},
        {&CommandTable::onTouchStart, Execute_onTouchStart},
        {&CommandTable::onTouchExit, Execute_onTouchExit},
        {&CommandTable::highlight_if, Execute_highlight_if},
        {&CommandTable::setButtonGroup, Execute_setButtonGroup},
        {&CommandTable::trackbar, Execute_trackbar},
    }};
    for (const auto& [slot, handler] : kHandlers) commands.SetHandler(slot, handler);
    InstallDialogHooks();
}

}  // namespace tdl::NCommands
