#include <algorithm>
#include <optional>
#include <tuple>
#include <utility>

#include "00.Core/CoreHelper.h"
#include "00.Core/VNState/SysVars.h"
#include "88.Managers/ParserMgr/ParseHandler.h"
#include "88.Managers/ParserMgr/Parser/LineScan.h"
#include "88.Managers/ParserMgr/Parser/Parser.h"
#include "88.Managers/ParserMgr/Parser/ScriptFileNotes.h"
#include "88.Managers/ParserMgr/ParserMgr.h"
#include "88.Managers/ResourceMgrs/00/StreamLoadMgr.h"
#include "88.Managers/VarParserMgr/ValueBounds.h"
#include "88.Managers/VarParserMgr/VarParser/VarParser.h"
#include "88.Managers/VarParserMgr/VarParserMgr.h"
#include "89.Misc/HelperLineTokens.h"
#include "89.Misc/HelperText.h"
#include "90.Utility/Check/FailedCheck.h"
#include "90.Utility/Foundation/WideFormat.h"
#include "90.Utility/Log/Log.h"

// Moving a parser: to a bookmark, to a line, to another script; and the script-local
// variables a bookmark declares. The parser keeps no index of its script: every move reads
// the script again from its top (LineScan), so that a move never lands inside a block
// comment or a text block.

namespace tdl {

namespace {

// A search that found a bookmark the first time this run looks on for a second of the name,
// which no jump reaches, and says so; the stream is left where the search stopped.
void LookForASecond(LineScan& scan, ScriptStream& stream, const tstring& bookmark) {
    const std::int32_t first = scan.Line();
    if (!ScriptFileNotes::FirstFind(stream.Path(), bookmark)) return;
    const ScriptStream::Mark after = stream.mark();
    tstring text;
    while (!scan.AtEnd()) {
        const std::optional<std::vector<tstring>> tokens = scan.Next(text);
        if (tokens && LineScan::IsBookmarkNamed(*tokens, bookmark)) {
            ScriptFileNotes::BookmarkTwice(stream.Path(), bookmark, first, scan.Line());
            break;
        }
    }
    stream.restore(after);
}

// The line number of the first `bookmark` line of that name; the stream then stands right
// after it and `text` holds it. Nothing when the script has none: the stream is then at its
// end and `text` holds the script's last line.
std::optional<std::int32_t> FindBookmark(ScriptStream& stream, const tstring& bookmark, tstring& text) {
    LineScan scan(stream);
    while (!scan.AtEnd()) {
        const std::optional<std::vector<tstring>> tokens = scan.Next(text);
        if (tokens && LineScan::IsBookmarkNamed(*tokens, bookmark)) {
            const std::int32_t line = scan.Line();
            LookForASecond(scan, stream, bookmark);
            return line;
        }
    }
    return std::nullopt;
}

// A file saved as UTF-16 holds no bookmark the player reads, and that is said of it already.
void LogMissingBookmark(const ScriptStream& stream, const tstring& bookmark) {
    if (stream.Utf16()) return;
    LogOrPrint(
        fmt::format(L"[warp_to_bookmark] bookmark: '{}' does not exist. \nscript will be in invalid state.", bookmark),
        LOG_ERROR);
}

}  // namespace

bool Parser::ResumeAtLine(int line) { return jump_to_line(line - 1); }

bool Parser::warp_to_bookmark(const tstring& bookmark) {
    if (!TDL_CHECK(!bookmark.empty())) return false;
    IsScriptLoaded();
    tstring lineText;
    const std::optional<std::int32_t> found = FindBookmark(_script_stream, bookmark, lineText);
    // Reported while the parser's line is still the one that asked for the move.
    if (!found) LogMissingBookmark(_script_stream, bookmark);
    _cur_line_text = std::move(lineText);
    // A failed search has read the script to its end, and the parser is left there: its next
    // read ends the script instead of running the lines after a jump that went nowhere.
    if (!found) return false;
    StandOnBookmark(bookmark, *found);
    return true;
}

void Parser::StandOnBookmark(const tstring& bookmark, std::int32_t line) {
    LogOrPrint(fmt::format(L"\n[warp_to_bookmark] jumping from line:{} to found bookmark: '{}' (line:{})(main:{})",
                           run_info.readlineno, bookmark, line, CParserMgr::PublishedMainParserLine().value_or(0)),
               LOG_INFO);
    run_info.readlineno = line;
    // A bookmark is found only outside text blocks and block comments.
    parsing_scenario.setCurVal(false);
    _previous_command_result.setCurVal(CommandResult::success);
}

bool Parser::jump_to_line(int line) {
    const std::int32_t target = std::max(line, 0);
    LineScan scan(_script_stream);
    _cur_line_text.clear();
    std::int32_t i = 1;
    while (!scan.AtEnd() && i <= target) {
        scan.Next(_cur_line_text);
        if (i == target) break;
        ++i;
        if (scan.AtEnd()) break;
    }
    // Reaching the end right after line target - 1 also counts: a parser that had read
    // past its last line is put back at the end of its script.
    if (target != 0 && i != target) {
        LogOrPrint(fmt::format(L"could not jump to line: '{}'. {}", target, scan.AtEnd() ? L"is eof." : L""),
                   LOG_ERROR);
        return false;
    }
    run_info.readlineno = target;
    parsing_scenario.setCurVal(scan.TextBlock());
    _previous_command_result.setCurVal(scan.Comment());
    return true;
}

bool Parser::warp_to_script(const NFilepath& dest, const tstring& bookmark) {
    SaveCurReadlineTracker();
    std::shared_ptr<NStream> stream;
    if (CStreamLoadMgr::Exists()) {
        stream = CStreamLoadMgr::GetInstance().get_stream(dest, StreamLifetime::temporary, StreamDirectory::data);
    }
    if (!stream) {
        LogOrPrint(
            fmt::format(L"[Parser::warp_to_script] FAILED! dest-script:{}, dest-bookmark:{} (could not read text "
                        L"file)",
                        dest.GetText(), bookmark),
            LOG_ERROR);
        return false;
    }
    ScriptStream script;
    script.str(stream);
    // The bookmark is looked for while the parser still stands in its own script, so that a
    // missing one is reported at the line that asked for it.
    std::optional<std::int32_t> found;
    tstring lineText;
    if (!bookmark.empty()) {
        found = FindBookmark(script, bookmark, lineText);
        if (!found) LogMissingBookmark(script, bookmark);
    }
    _custom_id.setCurVal(MakeCustomId(dest, bookmark, {}));
    _filepath_from_tdl_top = dest;
    _script_stream = std::move(script);
    _line_forms.Clear();
    run_info.readlineno = 0;
    parsing_scenario.clearHistory();
    _previous_command_result.clearHistory();
    if (!bookmark.empty()) {
        _cur_line_text = std::move(lineText);
        if (!found) {
            // The parser stands at the end of the new script. The read lines it holds follow
            // it there, so that the old script's lines are never saved under the new
            // script's name.
            LoadCurReadlineTracker();
            return false;
        }
        StandOnBookmark(bookmark, *found);
    }
    LogOrPrint(fmt::format(L"[warp_to_script] script jump complete. current_script:'{}', bookmark:'{}'", dest.GetText(),
                           bookmark.empty() ? tstring(L"N/A") : bookmark),
               LOG_INFO);
    LoadCurReadlineTracker();
    return true;
}

bool Parser::PushScriptVarValues(const std::vector<tstring>& values, const tstring& from) {
    if (CoreHelper::CoreVars().runMode != RunMode::application) {
        LogOrPrint(fmt::format(L"PushScriptVarValues: {}", NHelper::joinTokens(values)), LOG_INFO);
    }
    if (values.empty()) return true;

    tstring lineText = NHelper::trim(_cur_line_text);
    if (lineText.starts_with(L'~')) lineText.erase(0, 1);
    const std::vector<tstring> tokens = NHelper::tokenizeLine(lineText, {});
    if (!TDL_CHECK_AS(LineScan::IsBookmark(tokens),
                      "tdl::CCommandMgr::GetInstance().Commands().bookmark->checkCommandMatch(bookmark_tokens)")) {
        return false;
    }

    Vars& vars = Variables.pushCurVal();
    static const SysVars::UserVars kNoUserVars;
    const SysVars::UserVars& userVars =
        CoreHelper::SysVars_Exists() ? CoreHelper::SysVars().userVars.getCurVal(true) : kNoUserVars;
    Calc::VarParser* evaluator = CVarParserMgr::Exists() ? CVarParserMgr::GetInstance().GetVarParser() : nullptr;
    std::optional<CVarParserMgr::WarningPlace> placed;
    if (evaluator) placed.emplace(CVarParserMgr::GetInstance(), from);

    for (std::size_t index = 2; index < tokens.size(); ++index) {
        const tstring& name = tokens[index];
        const std::size_t position = index - 2;
        if (!IsValidVarName(name)) {
            LogOrPrint(fmt::format(L"'{}' is not a valid variable name", name), LOG_ERROR);
            return false;
        }
        if (vars.contains(name)) {
            LogOrPrint(fmt::format(L"script var: '{}' already exists! cannot overwrite. likely due to jump with var + "
                                   L"same name script var.",
                                   name),
                       LOG_ERROR);
            return false;
        }
        if (const auto user = userVars.find(name); user != userVars.end()) {
            LogOrPrint(fmt::format(L"script var: '{}' already exists as type: {}. cannot overwrite. ", name,
                                   GetVNVarRangeString(user->second.range)),
                       LOG_ERROR);
            return false;
        }
        VNVar var;
        var.range = VNVarRange::TEMP_LOCAL;
        if (position < values.size() && evaluator) var.value = evaluator->Evaluate(values[position], true);
        if (!var.value) var.value = Calc::Token::MakeUndefined();
        VNVar& pushed = vars[name];
        pushed = var;
        // The variable holds a copy, which stands as its own value wherever the value it was
        // copied from stood (an element of another variable, a value just read from a file).
        std::ignore = Calc::ValueBounds::Place(*pushed.value, 0);
    }
    return true;
}

}  // namespace tdl
