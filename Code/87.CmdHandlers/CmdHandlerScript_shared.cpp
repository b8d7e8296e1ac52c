/*
 * Gives command handlers one place to reach the parser, variable, command, input and Lua services.
 * Helpers such as SourceParser, EvalText and LuaLoad test that their service exists and otherwise
 * fall back to null, the unquoted text or false. No state is kept here between calls: each helper
 * works from its arguments and from the managers as they stand.
 */
#include "87.CmdHandlers/CmdHandlerScript_shared.h"

#include <algorithm>
#include <vector>

#include "00.Core/CoreHelper.h"
#include "00.Core/CoreState.h"
#include "88.Managers/CommandMgr/CommandMgr.h"
#include "88.Managers/CommandMgr/CommandTable.h"
#include "88.Managers/InputMgr/InputMgr.h"
#include "88.Managers/ParserMgr/ParseHandler.h"
#include "88.Managers/ParserMgr/ParserMgr.h"
#include "88.Managers/ParserMgr/ScriptServices.h"
#include "88.Managers/VarParserMgr/VarParserMgr.h"
#include "89.Misc/HelperLineTokens.h"
#include "89.Misc/HelperNumbers.h"
#include "89.Misc/HelperText.h"
#include "90.Utility/Foundation/WideFormat.h"
#include "90.Utility/Log/Log.h"

namespace tdl::NCommands::ScriptShared {

// The pointer is borrowed: use it while the line runs and do not store it.
Parser* SourceParser(const ParseInfo& info) {
    // The line's execution keeps the parsers it runs for alive (CParserMgr::InUse).
    return CParserMgr::Exists() ? info.SourceParser().get() : nullptr;
}

tstring EvalText(const tstring& arg) {
    return CVarParserMgr::Exists() ? CVarParserMgr::GetInstance().EvalText(arg) : NHelper::removeQuotes(arg);
}

bool InPlayMode() { return CoreHelper::IsGameplayMode(); }

bool LoadingSave() { return CoreHelper::CoreVars().engineState == EngineState::loading_save; }

// Cutting at the first "." keeps whole numbers out of float, which would turn 16777217 into
// 16777216. The float route serves texts whose part before the "." does not parse as an int.
int LeadingInteger(const tstring& text) {
    if (const std::optional<int> whole = NHelper::parseInt(text.substr(0, text.find(L'.')))) return *whole;
    const std::optional<float> number = NHelper::parseFloat(text);
    return number ? NHelper::floatToInt32(*number) : 0;
}

tstring CommandAsWritten(const ParseInfo& info, int start) {
    std::vector<std::wstring_view> tokens;
    NHelper::tokenizeKeepingGroups(info.line_as_written, tokens);
    tstring command;
    // A negative `start` is raised to 0 first, as the cast would turn it into a huge index and
    // drop the whole command. A `start` past the last token gives an empty text.
    for (std::size_t i = static_cast<std::size_t>(std::max(start, 0)); i < tokens.size(); ++i) {
        if (!command.empty()) command += L' ';
        command += tokens[i];
    }
    return command;
}

tstring LocationText() { return CParserMgr::GetScriptLocationText(); }

tstring LinePlace(const ParseInfo& info) {
    const std::shared_ptr<Parser> parser = info.SourceParser();
    return parser ? CParserMgr::ScriptLinePlace(*parser) : tstring();
}

// The handler gets a ParseInfo without tokens and its result is dropped, so this suits commands
// that read no arguments.
void RunCommandHandler(std::shared_ptr<NCommand> CommandTable::*command) {
    if (!CCommandMgr::Exists() || !CCommandMgr::GetInstance()._commands) return;
    const std::shared_ptr<NCommand>& handler = CCommandMgr::GetInstance().Commands()->*command;
    if (handler && handler->_execfunc) handler->_execfunc(ParseInfo());
}

void ScreenSpaceChanged(const std::unordered_set<EventKind>& keep) {
    if (CInputMgr::Exists()) CInputMgr::GetInstance().ReleaseAllKeys();
    if (CoreState* core = CoreState::Current()) core->ClearEventFunctionsExcept(keep);
}

namespace {

void LogNoLua(const tstring& what) { LogOrPrint(fmt::format(L"no lua state to run: '{}'", what), LOG_ERROR); }

}  // namespace

// An empty optional means that nothing ran, and only that is logged here; a run that gave false is
// passed on as it is.
bool LuaLoadFile(const tstring& path, int parser_id) {
    ScriptServices* services = ScriptServices::InstalledOrNull();
    const std::optional<bool> ran = services ? services->LuaLoadFile(path, parser_id) : std::nullopt;
    if (ran.has_value()) return *ran;
    LogNoLua(path);
    return false;
}

bool LuaLoad(int parser_id, const tstring& code, const tstring& written) {
    ScriptServices* services = ScriptServices::InstalledOrNull();
    const std::optional<bool> ran = services ? services->LuaLoad(parser_id, code, written) : std::nullopt;
    if (ran.has_value()) return *ran;
    LogNoLua(code);
    return false;
}

}  // namespace tdl::NCommands::ScriptShared
