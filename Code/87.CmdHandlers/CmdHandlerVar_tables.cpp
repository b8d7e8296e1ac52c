#include <pugixml.hpp>

#include <optional>
#include <string>
#include <vector>

#include "00.Core/CoreHelper.h"
#include "00.Core/VNState/SysVars.h"
#include "87.CmdHandlers/CmdHandlerVar.h"
#include "88.Managers/GameStateMgr/GameStateMgr.h"
#include "88.Managers/ParserMgr/ParserMgr.h"
#include "88.Managers/ResourceMgrs/00/StreamLoadMgr.h"
#include "88.Managers/VarParserMgr/VarParserMgr.h"
#include "89.Misc/HelperNumbers.h"
#include "89.Misc/HelperRegex.h"
#include "89.Misc/HelperText.h"
#include "89.Misc/HelperUtf8.h"
#include "89.Misc/Helper_xml.h"
#include "90.Utility/Check/FailedCheck.h"
#include "90.Utility/Foundation/WideFormat.h"
#include "90.Utility/Log/Log.h"
#include "Platform/Files/CaseInsensitivePaths.h"
#include "Platform/Files/FileSystem.h"

// Commands on whole variables and tables: eraseVars, clearVars, clearVarContents,
// saveGlobalVars and saveSystemVars.

namespace tdl::NCommands {

namespace {

using Table = VNVarTable;

void LogError(const tstring& text) { LogOrPrint(text, LOG_ERROR); }

// The text of an argument. The line has already expanded the {{...}} groups outside
// quotes; a quoted argument is the script's own text and is expanded here. An unquoted one
// is used as it is: what it holds may come from a variable and is never expanded again.
tstring ArgumentText(const tstring& token) {
    const bool quoted = token.size() >= 2 && token.front() == L'"' && token.back() == L'"';
    if (!quoted || !CVarParserMgr::Exists()) return NHelper::removeQuotes(token);
    return CVarParserMgr::GetInstance().EvalText(token);
}

void LogPatternError(const tstring& text) { LogError(fmt::format(L"[getObjsWithNameRegex] regex error: {}", text)); }

// A pattern of eraseVars2; null (logged) when it does not compile.
std::shared_ptr<const platform::Regex> CompilePattern(const tstring& text) {
    if (NHelper::isValidRegex(text)) {
        if (auto compiled = NHelper::compiledRegex(text)) return compiled;
    }
    LogPatternError(text);
    return nullptr;
}

// The names of `table` that a pattern matches as a whole, or the name itself; in the
// table's order. Nothing when the match gave up on a name (logged).
std::optional<std::vector<tstring>> NamesToErase(const Table& table, const tstring& text,
                                                 const platform::Regex* pattern) {
    std::vector<tstring> names;
    for (const auto& entry : table) {
        const std::optional<bool> matches =
            pattern ? NHelper::regexMatchesWhole(entry.first, *pattern) : entry.first == text;
        if (!matches) {
            LogPatternError(text);
            return std::nullopt;
        }
        if (*matches) names.push_back(entry.first);
    }
    return names;
}

bool IsProtectedRange(VNVarRange range) {
    return range == VNVarRange::SYSTEM || range == VNVarRange::SYSTEM_NON_MODIFIABLE;
}

// Removes the files below `folder` (a folder on disk), also in its sub-folders; a link is
// removed as a link and never followed. Failures are logged and leave `allRemoved` false.
void RemoveFilesBelow(const std::string& folder, bool& allRemoved) {
    const auto names = platform::ListFolder(folder);
    if (!names) {
        LogError(fmt::format(L"could not remove: '{}'", NHelper::utf8ToWideEscaped(folder)));
        allRemoved = false;
        return;
    }
    for (const std::string& name : *names) {
        const std::string path = folder + "/" + name;
        if (platform::IsFolderNotLink(path)) {
            RemoveFilesBelow(path, allRemoved);
        } else if (!platform::RemovePath(path)) {
            LogError(fmt::format(L"could not remove: '{}'", NHelper::utf8ToWideEscaped(path)));
            allRemoved = false;
        }
    }
}

// Whether a clearVars level keeps a user variable of this range.
bool KeptByLevel(VNVarRange range, int level) {
    switch (level) {
        case 0:
        case 1: return range == VNVarRange::GLOBAL || range == VNVarRange::SYSTEM;
        case 2: return range == VNVarRange::SYSTEM;
        default: return false;
    }
}

}  // namespace

CommandResult Execute_eraseVars(const ParseInfo& source) {
    if (!TDL_CHECK_AS(CoreHelper::SysVars_Exists(), "SysVars_Exists()")) return CommandResult::failed;
    Parser* parser = CParserMgr::Exists() && CParserMgr::GetInstance().HasMainParser()
                         ? CParserMgr::GetInstance().CurParser_Parsing_Optional()
                         : nullptr;
    if (parser) parser->Variables.pushCurVal();
    Table& users = CoreHelper::SysVars().userVars.pushCurVal();
    const bool patterns = !source.tokens.empty() && source.tokens[0].ends_with(L'2');

    for (std::size_t i = 1; i < source.tokens.size(); ++i) {
        tstring token = source.tokens[i];
        const bool listGoesOn = token.ends_with(L',');
        if (listGoesOn) token.pop_back();
        const tstring text = ArgumentText(token);

        std::shared_ptr<const platform::Regex> pattern;
        if (patterns) {
            pattern = CompilePattern(text);
            if (!pattern) return CommandResult::invalid_tokens;
        }

        const auto userNames = NamesToErase(users, text, pattern.get());
        if (!userNames) return CommandResult::invalid_tokens;
        for (const tstring& name : *userNames) {
            const VNVarRange range = users.at(name).range;
            if (IsProtectedRange(range)) {
                LogError(fmt::format(L"cannot delete var: '{}' with range: '{}'", name, GetVNVarRangeString(range)));
                return CommandResult::failed;
            }
            users.erase(name);
        }
        if (parser) {
            Table& locals = parser->Variables.getCurVal(false);
            const auto localNames = NamesToErase(locals, text, pattern.get());
            if (!localNames) return CommandResult::invalid_tokens;
            for (const tstring& name : *localNames) locals.erase(name);
        }
        if (!listGoesOn) break;
    }
    return CommandResult::success;
}

CommandResult Execute_clearVars(const ParseInfo& source) {
    if (!TDL_CHECK_AS(CoreHelper::SysVars_Exists(), "SysVars_Exists()")) return CommandResult::failed;
    int level = 0;
    if (source.tokens.size() == 2 && NHelper::checkStringIsNumber(source.tokens[1])) {
        level = NHelper::parseInt(source.tokens[1]).value_or(0);
    }
    if (level != 0 && !CoreHelper::IsGameplayMode()) return CommandResult::app_mode_only;

    if (CParserMgr::Exists()) {
        for (const auto& parser : CParserMgr::GetInstance()._parserDeque) {
            parser->Variables.setCurVal(parser->Variables._default);
        }
    }
    // Earlier lines keep their tables: a rollback brings the variables back.
    auto& userVars = CoreHelper::SysVars().userVars;
    Table kept;
    for (const auto& [name, var] : userVars.getCurVal(true)) {
        if (KeptByLevel(var.range, level)) kept.emplace(name, var);
    }
    userVars.setCurVal(kept);

    if (level != 1 && level != 2) return CommandResult::success;
    if (!DeleteAllSaveDataFiles()) return CommandResult::failed;
    if (level == 2 && CGameStateMgr::Exists()) CGameStateMgr::GetInstance().DeleteGlobalInfo();
    return CommandResult::success;
}

bool DeleteAllSaveDataFiles() {
    if (!TDL_CHECK(CStreamLoadMgr::Exists())) return false;
    const std::string writeDirectory = NHelper::wideToUtf8(CStreamLoadMgr::GetInstance().GetWriteDirectory());
    // The folder is found whatever its case; every file below it is removed by the
    // spelling it has on disk.
    platform::CaseInsensitivePaths paths;
    const std::optional<std::string> folder = paths.Resolve(writeDirectory, "SaveData");
    if (!folder || !platform::IsFolderNotLink(*folder)) return true;
    bool allRemoved = true;
    RemoveFilesBelow(*folder, allRemoved);
    return allRemoved;
}

CommandResult Execute_clearVarContents(const ParseInfo&) { return CommandResult::deprecated; }

CommandResult Execute_saveGlobalVars(const ParseInfo&) {
    if (!CoreHelper::IsGameplayMode()) return CommandResult::play_mode_only;
    if (!TDL_CHECK(CGameStateMgr::Exists())) return CommandResult::failed;
    CGameStateMgr::GetInstance().record_global_variables();
    return CommandResult::success;
}

CommandResult Execute_saveSystemVars(const ParseInfo&) {
    if (!CoreHelper::IsGameplayMode()) return CommandResult::play_mode_only;
    if (!TDL_CHECK_AS(CoreHelper::SysVars_Exists(), "SysVars_Exists()")) return CommandResult::failed;
    NHelperXML::ConfigSettings settings = NHelperXML::getConfigGameSettings();
    // Without the settings as they are, writing would replace them by an empty file.
    const pugi::xml_node root = settings.document ? settings.document->child("Vantrelle") : pugi::xml_node();
    if (!root) return CommandResult::failed;
    pugi::xml_node gameSettings = settings.node ? settings.node : NHelperXML::getOrAddChild(root, L"GameSettings");

    const CoreVars& core = CoreHelper::CoreVars();
    if (core.windowMode == 1) {
        NHelperXML::getOrAddAttribute(gameSettings, L"vn_win_width").first.set_value(core.windowSize.x);
        NHelperXML::getOrAddAttribute(gameSettings, L"vn_win_height").first.set_value(core.windowSize.y);
    }
    for (pugi::xml_node child = gameSettings.first_child(); child;) {
        const pugi::xml_node next = child.next_sibling();
        if (child.type() == pugi::node_element) gameSettings.remove_child(child);
        child = next;
    }

    for (const auto& varPair : CoreHelper::SysVars().userVars.getCurVal(true)) {
        if (varPair.second.range != VNVarRange::SYSTEM) continue;
        if (!TDL_CHECK_AS(varPair.second.SaveObjToData(gameSettings, varPair.first),
                          "varPair.second.SaveObjToData(gameSettings, varPair.first.c_str())")) {
            return CommandResult::failed;
        }
    }
    return NHelperXML::SaveConfigFile(*settings.document) ? CommandResult::success : CommandResult::failed;
}

}  // namespace tdl::NCommands
