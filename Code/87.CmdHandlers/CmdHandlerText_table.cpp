#include <fmt/xchar.h>

#include "80.Obj/Text/Textbox/NTextbox.h"
#include "87.CmdHandlers/CmdHandlerScript_shared.h"
#include "87.CmdHandlers/CmdHandlerText.h"
#include "87.CmdHandlers/CmdHandlerText_shared.h"
#include "88.Managers/CSVMgr/CSVMgr.h"
#include "88.Managers/ObjMgr/ObjHelper.h"
#include "88.Managers/ResourceMgrs/00/StreamLoadMgr.h"
#include "89.Misc/HelperNumbers.h"
#include "89.Misc/HelperText.h"
#include "89.Misc/HelperTokens.h"
#include "90.Utility/Log/Log.h"

namespace tdl::NCommands {

namespace {

using namespace TextShared;
using ScriptShared::EvalText;

constexpr int kFirstToken = 1;
constexpr int kRowToken = 2;

NFilepath TablePath(const tstring& token) { return NFilepath::CreateFromScriptPath(L"Scripts/", EvalText(token)); }

const wchar_t* CommandName(bool is_new_line) { return is_new_line ? L"textTableLine" : L"textTableLineCont"; }

// A row that is no number reads the table on, as a line without one does; the author
// meant a row, and hears that it was not one.
void WarnNoRowNumber(bool is_new_line, const ParseInfo& info, int rowToken) {
    LogOrPrint(fmt::format(L"{}: '{}' is no row number{}: the table's next row is read", CommandName(is_new_line),
                           info.tokens[static_cast<std::size_t>(rowToken)], ScriptShared::LinePlace(info)),
               LOG_WARNING);
}

// Whether the table, when loaded, has a row to read next. One whose load failed (the column
// check, say) stays without one until the frame ends: that is the script's slip, which the
// author hears with the table and the line, where the table's read would take it for its own.
bool HasRowToRead(CCSVMgr& tables, bool is_new_line, const ParseInfo& info, const NFilepath& path) {
    if (tables.get_next_line_to_read(path).value_or(0) >= 0) return true;
    LogOrPrint(fmt::format(L"{}: '{}' has no row to read next{}: it was not loaded with one", CommandName(is_new_line),
                           path.GetText(), ScriptShared::LinePlace(info)),
               LOG_ERROR);
    return false;
}

CommandResult HandleTableLine(bool is_new_line, const ParseInfo& info) {
    const auto& tokens = info.tokens;
    if (!CCSVMgr::Exists()) return CommandResult::failed;
    CCSVMgr& tables = CCSVMgr::GetInstance();
    const tstring first = EvalText(tokens[kFirstToken]);
    const bool named = !NHelper::strContainsDot(first);
    const int fileToken = named ? kFirstToken + 1 : kFirstToken;
    if (static_cast<int>(tokens.size()) <= fileToken) return CommandResult::invalid_tokens;
    const NFilepath path = TablePath(tokens[fileToken]);
    std::optional<tstring> text;
    int row = 0;
    const int rowToken = fileToken + 1;
    const bool numbered = NHelper::checkTokensAreNumbers(tokens, {rowToken});
    if (numbered) {
        row = IntAt(info, rowToken);
        // A row before the first is the script's slip, as one past the last is.
        if (row < 0) {
            CCSVMgr::LogMissingLine(path.GetText(), row);
            return CommandResult::failed;
        }
        text = tables.get_line(path, row);
    } else {
        if (static_cast<int>(tokens.size()) > rowToken) WarnNoRowNumber(is_new_line, info, rowToken);
        if (!HasRowToRead(tables, is_new_line, info, path)) return CommandResult::failed;
        if (auto next = tables.get_next_line(path)) {
            row = next->first;
            text = std::move(next->second);
        }
    }
    if (!text) return CommandResult::failed;
    ParseInfo line = info;
    line.line = (is_new_line ? L"\"" : L"-\"") + *text;
    const CommandResult result =
        Handle_line(named ? first : tstring(), line, is_new_line, TableTextInfo{path.GetText(), row});
    // A line to run again, or a failed one, reads the same row next time.
    if (result != CommandResult::success && !numbered) tables.loadcsv(path, row);
    return result;
}

}  // namespace

CommandResult Execute_textTableLoad(const ParseInfo& info) {
    if (!NHelper::checkTokensAreNumbers(info.tokens, {kRowToken})) return CommandResult::invalid_tokens;
    const NFilepath path = TablePath(info.tokens[kFirstToken]);
    if (info.parse_type == ParseType::own_script) {
        if (auto wait = CStreamLoadMgr::TriggerFetchResource_ForCommand(path, StreamLifetime::temporary,
                                                                        StreamDirectory::data)) {
            return *wait;
        }
    }
    const bool loaded = CCSVMgr::Exists() && CCSVMgr::GetInstance().loadcsv(path, IntAt(info, kRowToken));
    return loaded ? CommandResult::success : CommandResult::failed;
}

CommandResult Execute_textTableColumn(const ParseInfo& info) {
    if (!CCSVMgr::Exists()) return CommandResult::failed;
    const int change = CCSVMgr::GetInstance().set_col_to_read(info.tokens[kFirstToken]);
    if (change == CCSVMgr::kColumnRefused) return CommandResult::failed;
    if (change == CCSVMgr::kColumnUnchanged) return CommandResult::success;
    for (const auto& obj : getObjsWithNTypes({NType::text, NType::textbox})) {
        const auto box = std::dynamic_pointer_cast<NTextbox>(obj);
        if (!box) continue;
        PushState(*box);
        if (!box->ReloadTableText()) return CommandResult::failed;
    }
    return CommandResult::success;
}

CommandResult Execute_textTableLine(const ParseInfo& info) { return HandleTableLine(true, info); }

CommandResult Execute_textTableLineCont(const ParseInfo& info) { return HandleTableLine(false, info); }

}  // namespace tdl::NCommands
