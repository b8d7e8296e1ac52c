#include "88.Managers/ParserMgr/Parser/Parser.h"

#include <cstdint>
#include <optional>

#include "88.Managers/LogMgr/LogClock.h"
#include "88.Managers/ParserMgr/Parser/ScriptFileNotes.h"
#include "88.Managers/ParserMgr/ParserMgr.h"
#include "88.Managers/ResourceMgrs/00/StreamLoadMgr.h"
#include "89.Misc/HelperText.h"
#include "90.Utility/Foundation/WideFormat.h"
#include "90.Utility/Log/Log.h"

namespace tdl {

namespace {

// A file name (with an extension) is normalised as a path; any other name is an id
// chosen by the script and kept as written.
tstring CustomIdFromName(const tstring& name) {
    return name.find(L'.') != tstring::npos ? NFilepath(name).GetText() : name;
}

}  // namespace

Parser::Parser(const tstring& name) {
    _custom_id._default = CustomIdFromName(name);
    run_info.created_at = CParserMgr::GetScriptLocationText();
}

Parser::~Parser() {
    const tstring& id = _custom_id.getCurVal(true);
    LogOrPrint(fmt::format(L"Parser destroyed. filename: '{}'. id: '{}'", _filepath_from_tdl_top.GetText(), id),
               LOG_INFO);
    LogOrPrint(tstring(L"--------------------------------------\n\n"), LOG_INFO);
}

std::shared_ptr<Parser> Parser::Create(const tstring& name, const NFilepath& path, ScriptType script_type) {
    LogClock clock(fmt::format(L"Parser::Create: {}", path.GetText()), 0.5f);
    std::shared_ptr<NStream> stream;
    std::optional<std::uint64_t> bytes;
    if (CStreamLoadMgr::Exists()) {
        CStreamLoadMgr& loader = CStreamLoadMgr::GetInstance();
        stream = loader.get_stream(path, StreamLifetime::temporary, StreamDirectory::data);
        if (!stream) bytes = loader.StoredBytes(path, StreamDirectory::data);
    }
    // The loader hands out no stream for an empty file, but an empty script is a valid one:
    // it runs one empty line and ends. One it could not read (larger than the loader reads
    // whole, or unreadable) is no script.
    if (!stream && bytes != std::uint64_t{0}) {
        LogOrPrint(fmt::format(L"{} {}", path.GetText(), bytes ? L"cannot be read" : L"does not exist"), LOG_ERROR);
        return nullptr;
    }
    auto parser = std::make_shared<Parser>(name);
    parser->_ParserState = ParserState::PARSE_FIN;
    parser->script_type = script_type;
    parser->parsing_scenario.setCurVal(false);
    parser->_script_stream = ScriptStream();
    parser->_script_stream.str(stream);
    if (!parser->IsScriptLoaded()) return nullptr;
    parser->_filepath_from_tdl_top = path;
    LogOrPrint(tstring(L"\n\n--------------------------------------\n"), LOG_INFO);
    LogOrPrint(fmt::format(L"Parser created. filepath: {}", path.GetText()), LOG_INFO);
    return parser;
}

void Parser::reset_with_content(const NFilepath& path, const tstring& content) {
    _filepath_from_tdl_top = path;
    const std::int32_t stackIndex = run_info._stack_index;
    const std::int32_t uniqueId = run_info.unique_id;
    run_info = RunInfo();
    run_info._stack_index = stackIndex;
    run_info.unique_id = uniqueId;
    run_info.readlineno = 1;
    _custom_id.clearHistory();
    _custom_id._default = MakeCustomId(path, tstring(), {});
    parsing_scenario.clearHistory();
    _script_stream.clear();
    _script_stream.str(content, path.GetText());
    // A text given anew may have put right, or brought, what was said of the file.
    ScriptFileNotes::Forget(path.GetText());
    _line_forms.Clear();
    LogOrPrint(fmt::format(L"[Parser::reset_with_content] filename: '{}'", path.GetText()), LOG_INFO);
}

bool Parser::IsScriptLoaded() {
    if (_script_stream.good()) return true;
    LogOrPrint(
        fmt::format(L"[Parser] SCRIPT CORRUPTED OR NOT LOADED!!! filepath: '{}'", _filepath_from_tdl_top.GetText()),
        LOG_WARNING);
    return false;
}

tstring Parser::MakeCustomId(const NFilepath& path, const tstring& bookmark, std::vector<tstring> args) {
    tstring id = path.GetText();
    if (!bookmark.empty()) id += L' ' + bookmark;
    for (const tstring& arg : args) id += L' ' + arg;
    return id;
}

bool Parser::ResetForJump(bool full) {
    run_info.continue_parsing_command_index.reset();
    _resume_path.Clear();
    run_info.last_line_tried_blank_autowait.setCurVal(run_info.last_line_tried_blank_autowait._default);
    if (full) {
        Variables.setCurVal(Variables._default);
        run_info.auto_on_camera.setCurVal(run_info.auto_on_camera._default);
        run_info.using_macros.setCurVal(run_info.using_macros._default);
    }
    return true;
}

tstring Parser::PeekNextLine() {
    const ScriptStream::Mark before = _script_stream.mark();
    tstring next;
    _script_stream.getline(next);
    _script_stream.restore(before);
    return NHelper::trim(next);
}

CommandResult Parser::GetPreviousCommandResult(bool trim) { return _previous_command_result.getCurVal(trim); }

}  // namespace tdl
