/*
 * Finds and runs the command for a parsed line, and translates option and type words through the
 * maps that CCommandMgr holds. An exact match on the first token is tried before the prefix
 * commands, and a line nobody takes ends in ReportUnmatchedLine. Each lookup first asks whether
 * the manager exists and has a fallback answer for when it does not.
 */
#include "88.Managers/CommandMgr/CommandHelper.h"

#include "00.Core/CoreHelper.h"
#include "00.Core/VNState/SysVars.h"
#include "88.Managers/CommandMgr/CommandMgr.h"
#include "88.Managers/CommandMgr/ParseInfo.h"
#include "88.Managers/ObjMgr/ObjHelper.h"
#include "88.Managers/VarParserMgr/VarParserMgr.h"
#include "89.Misc/HelperTokens.h"
#include "89.Misc/HelperUtf8.h"
#include "90.Utility/Check/FailedCheck.h"
#include "90.Utility/Foundation/WideFormat.h"
#include "90.Utility/Log/Log.h"

namespace tdl {

namespace {

// The pointer leads into the manager's own map, so use it at once and do not keep it.
const KeywordTexts* FindOption(const tstring& key) {
    if (!CCommandMgr::Exists()) return nullptr;
    const auto& options = CCommandMgr::GetInstance()._data.cmdOptionMap;
    const auto found = options.find(key);
    return found == options.end() ? nullptr : &found->second;
}

// The line the unknown-option report has always named, so that reports stay comparable
// whatever this file's layout.
constexpr int kUnknownOptionCheckLine = 125;

CommandResult ReportUnmatchedLine(const ParseInfo& info) {
    bool isError = true;
    // Without the system variables the stricter answer holds: an unmatched line is an error.
    if (CoreHelper::SysVars_Exists()) isError = CoreHelper::SysVars().errorOnNoCommandMatch.getCurVal(true);
    LogOrPrint(fmt::format(L"unmatched line: '{}'", info.line), isError ? LOG_ERROR : LOG_WARNING);
    return isError ? CommandResult::unmatched_line : CommandResult::success;
}

}  // namespace

CommandResult ExecuteParseInfo(ParseInfo& info) {
    if (info.line.empty()) return CommandResult::success;
    if (!CCommandMgr::Exists()) return ReportUnmatchedLine(info);
    const CCommandMgr::Data& data = CCommandMgr::GetInstance()._data;
    if (!info.tokens.empty()) {
        const auto named = data.commandTokenMap.find(info.tokens.front());
        if (named != data.commandTokenMap.end()) {
            // A known command word outside its token bounds is no line of a prefix command.
            const auto [taken, result] = named->second->try_ExecuteCommand(info);
            return taken ? result : ReportUnmatchedLine(info);
        }
        // Prefix commands are asked in the map's order and the first to take the line ends the
        // search, whatever its result.
        for (const auto& [name, command] : data.prefixCommandMap) {
            const auto [taken, result] = command->try_ExecuteCommand(info);
            if (taken) return result;
        }
    }
    return ReportUnmatchedLine(info);
}

tstring GetCmdOption(const tstring& key) {
    const KeywordTexts* option = FindOption(key);
    if (option) return option->current;
    CheckAs(false, "iter != cache.end()", __FILE__, kUnknownOptionCheckLine, __func__,
            NHelper::wideToUtf8(fmt::format(L"unknown key: '{}'", key)));
    return L"unknown_option";
}

bool isCmdOption(const tstring& text, const tstring& key) {
    const KeywordTexts* option = FindOption(key);
    return option && option->accepted.contains(text);
}

bool isTokenCmdOption(NHelper::TokenView tokens, int index, const tstring& key) {
    // The negative test has to come before the cast, which would turn -1 into a huge index.
    if (index < 0 || static_cast<std::size_t>(index) >= tokens.size()) return false;
    return isCmdOption(tokens[static_cast<std::size_t>(index)], key);
}

tstring GetNTypeString(NType type) {
    if (CCommandMgr::Exists()) {
        const auto& types = CCommandMgr::GetInstance()._data.typeMap;
        const auto found = types.find(type);
        if (found != types.end()) return found->second.current;
    }
    return ntype2str(type);
}

NType GetNTypeFromString(const tstring& text) {
    if (!CCommandMgr::Exists()) return NType::undefined;
    // The text is evaluated only while the parser exists; otherwise it is looked up as written.
    return FindNTypeKeyword(CVarParserMgr::Exists() ? CVarParserMgr::GetInstance().EvalText(text) : text);
}

NType FindNTypeKeyword(const tstring& keyword) {
    if (!CCommandMgr::Exists()) return NType::undefined;
    // The map is keyed by kind, so a word has to be searched for; if two kinds accept it, the
    // first in map order wins.
    for (const auto& [type, texts] : CCommandMgr::GetInstance()._data.typeMap) {
        if (texts.accepted.contains(keyword)) return type;
    }
    return NType::undefined;
}

}  // namespace tdl
