#include <array>
#include <utility>

#include "00.Core/CoreHelper.h"
#include "00.Core/CoreState.h"
#include "00.Core/VNState/SysVars.h"
#include "80.Obj/00/NObj.h"
#include "80.Obj/UI/UIObjectHooks.h"
#include "87.CmdHandlers/CmdHandlerScript.h"
#include "87.CmdHandlers/CmdHandlerSound.h"
#include "87.CmdHandlers/CmdHandlerSystem.h"
#include "87.CmdHandlers/CmdHandlerUI.h"
#include "87.CmdHandlers/ObjectRequests.h"
#include "88.Managers/CommandMgr/CommandMgr.h"
#include "88.Managers/CommandMgr/CommandTable.h"
#include "88.Managers/Dialog/NDialog.h"
#include "88.Managers/ObjMgr/ObjHelper.h"
#include "88.Managers/ParserMgr/ParseHandler.h"
#include "88.Managers/ParserMgr/ParserMgr.h"
#include "88.Managers/ParserMgr/ScriptServices.h"
#include "88.Managers/VarParserMgr/VarParserMgr.h"
#include "90.Utility/Foundation/WideFormat.h"

namespace tdl::NCommands {

namespace {

void PlaySound(const tstring& source, const tstring& objectName, const tstring& file) {
    const ParseInfo info = ComposedLine({L"sound", objectName, file});
    ParseHandler::RunWithCurParseLine(fmt::format(L"Execute_soundEffect from: '{}'", source),
                                      [&info] { Execute_soundEffect(info); });
}

Parser* ParserWithId(int parserId) {
    return CParserMgr::Exists() ? CParserMgr::GetInstance().GetParserByUniqueId(parserId) : nullptr;
}

std::optional<tstring> ButtonWaitPrefix(int parserId) {
    Parser* parser = ParserWithId(parserId);
    if (!parser || parser->getParserState() != ParserState::WAIT_BTNSEL) return std::nullopt;
    return parser->wait_btn_prefix.getCurVal(true);
}

void ReleaseButtonWait(int parserId) {
    Parser* parser = ParserWithId(parserId);
    if (!parser) return;
    parser->wait_btn_prefix.setCurVal(tstring());
    std::ignore = parser->setParserState(ParserState::PARSE_CONT);
}

// A voice button replays its line through the backlog's own replay, the three texts kept
// as they are.
void ReplayBacklogVoiceLine(const BacklogVoiceLine& line) {
    const auto arg = [&line](std::size_t i) { return i < line.voice_args.size() ? line.voice_args[i] : tstring(); };
    std::ignore = ReplayBacklogVoice(BacklogVoiceInfo{line.line_index, arg(0), arg(1), arg(2)});
}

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

constexpr wchar_t kBacklogPosition[] = L"vn_backlog_pos";

NumberVariable ReadNumber(const tstring& name) {
    if (name == kBacklogPosition) {
        const auto& position = UIObjectHooks::Installed().backlogScrollPosition;
        return {true, position ? position() : 0.0};
    }
    const VNVar* var = CVarParserMgr::Exists() ? CVarParserMgr::GetInstance().FindVariable(name, false) : nullptr;
    if (!var || !var->value || var->value->type == Calc::TokenType::UNDEFINED) return {};
    if (!var->value->IsNumber()) return {true, std::nullopt};
    return {true, var->value->GetNumber()};
}

bool WriteNumber(const tstring& name, double value) {
    if (!ReadNumber(name).number || !CVarParserMgr::Exists()) return false;
    VNVar* var = CVarParserMgr::GetInstance().FindVariable(name, true);
    if (!var || !var->value) return false;
    // An integer variable takes the fraction a drag gives.
    var->value = std::make_shared<Calc::Token>(value);
    return true;
}

void InstallObjectHooks() {
    UIObjectHooks& hooks = UIObjectHooks::Installed();
    hooks.readNumber = &ReadNumber;
    hooks.writeNumber = &WriteNumber;
    hooks.playSound = &PlaySound;
    hooks.buttonWaitPrefix = &ButtonWaitPrefix;
    hooks.releaseButtonWait = &ReleaseButtonWait;
    hooks.replayBacklogVoice = &ReplayBacklogVoiceLine;
    InstallDialogHooks();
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
    InstallObjectHooks();
}

}  // namespace tdl::NCommands
