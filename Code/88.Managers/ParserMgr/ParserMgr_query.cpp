/*
 * Finds parsers in the manager's stack by position, custom id or unique id, and turns the reading
 * position into text for reports and for the things scripts make. One index names the current
 * parser and an optional second one the parser whose line is being parsed; SetParserIndex and
 * TopMostParserForRead move both together. A third index caches the base parser, found through the
 * screen space on top. The location texts depend on the parsing index: without it they fall back
 * to a "temp." text or to nothing.
 */
#include "00.Core/CoreHelper.h"
#include "00.Core/VNState/SysVars.h"
#include "88.Managers/ParserMgr/ParseHandler.h"
#include "88.Managers/ParserMgr/ParserMgr.h"
#include "90.Utility/Check/FailedCheck.h"
#include "90.Utility/Foundation/WideFormat.h"

// The parser manager's lookups, index changes and reports.

namespace tdl {

namespace {

tstring LineLocationText(const tstring& script, std::int32_t line) { return fmt::format(L"{}:{}", script, line); }

// Everything made outside a script (a rollback or a load rebuilding objects, a command an
// object runs) keeps this text as where it was made. The line it names may have grown to
// megabytes by the values put into it, and each such thing would keep its own copy: the
// place is told by its start.
constexpr std::size_t kMostTempLocationCharacters = 1024;

tstring TempLocationText() {
    tstring text = L"temp. " + ParseHandler::GetCurParseLineInfo();
    // The "temp. " prefix counts towards the limit: a text of 1024 characters stays whole, one of
    // 1025 is cut to 1024 and then gains the ellipsis.
    if (text.size() > kMostTempLocationCharacters) {
        text.resize(kMostTempLocationCharacters);
        text += L"…";
    }
    return text;
}

}  // namespace

Parser* CParserMgr::MainParser() {
    if (!TDL_CHECK(!_parserDeque.empty())) return nullptr;
    // The main parser is held in a member of its own, so a filled stack does not prove that it is
    // set.
    if (!TDL_CHECK_AS(_main_parser != nullptr, "_main_parser")) return nullptr;
    return _main_parser.get();
}

int CParserMgr::MainParserLineNo() {
    const Parser* main = MainParser();
    return main ? main->run_info.readlineno : 0;
}

Parser* CParserMgr::CurParser() {
    if (!TDL_CHECK(!_parserDeque.empty())) return nullptr;
    // The index is a plain number that can fall outside the stack when the stack shrinks; that
    // gives null and a failed check, not a read past the end.
    Parser* parser = GetParserAtIndex_Optional(_cur_parser_index);
    TDL_CHECK_AS(parser != nullptr, "_parserDeque.size() > _cur_parser_index");
    return parser;
}

Parser* CParserMgr::CurParser_Parsing_Optional() {
    if (!TDL_CHECK(!_parserDeque.empty())) return nullptr;
    // No index means that no line is being parsed, which is an ordinary state and fails no check;
    // an index outside the stack does fail one.
    if (!_cur_parsing_parser_index) return nullptr;
    Parser* parser = GetParserAtIndex_Optional(*_cur_parsing_parser_index);
    TDL_CHECK_AS(parser != nullptr, "_parserDeque.size() > _cur_parsing_parser_index");
    return parser;
}

Parser* CParserMgr::CurParser_Parsing() {
    Parser* parser = CurParser_Parsing_Optional();
    TDL_CHECK(parser);
    return parser;
}

// The screen space remembers its opener by unique id, so the opener is found wherever it stands in
// the stack. Without SysVars, a top screen space or a living opener the check fails under the
// caller's name and the result is null.
Parser* CParserMgr::FindScreenSpaceOpener(const char* function) {
    Parser* opener = nullptr;
    if (CoreHelper::SysVars_Exists()) {
        const SysVars::ScreenSpaceInfo* top = CoreHelper::SysVars().TopScreenSpace(true);
        if (top) opener = GetParserByUniqueId(top->source_parser_unique_id);
    }
    TDL_CHECK_AS_IN(opener != nullptr, "parser", function);
    return opener;
}

Parser* CParserMgr::BaseParser() {
    if (!TDL_CHECK(!_parserDeque.empty())) return nullptr;
    // A cached index counts as long as it lies within the stack; it is not compared with the top
    // screen space again here. UpdateBaseParserIndex is the way to replace it.
    if (Parser* cached = GetParserAtIndex_Optional(_base_parser_index)) return cached;
    Parser* opener = FindScreenSpaceOpener("BaseParser");
    if (!opener) return CurParser();
    _base_parser_index = opener->run_info._stack_index;
    return opener;
}

void CParserMgr::UpdateBaseParserIndex() {
    // Without an opener the old index stays as it is.
    if (const Parser* opener = FindScreenSpaceOpener("UpdateBaseParserIndex")) {
        _base_parser_index = opener->run_info._stack_index;
    }
}

Parser* CParserMgr::GetParserAtIndex_Optional(int idx) {
    // The test for a negative index must come before the cast, which would turn -1 into a huge
    // position. With three parsers, 0 to 2 are valid.
    if (idx < 0 || idx >= GetParserCount()) return nullptr;
    return _parserDeque[static_cast<std::size_t>(idx)].get();
}

Parser* CParserMgr::GetParserAtIndex(int idx) {
    Parser* parser = GetParserAtIndex_Optional(idx);
    TDL_CHECK(parser);
    return parser;
}

Parser* CParserMgr::GetParserByCustomId(const tstring& id) {
    for (const auto& parser : _parserDeque) {
        // The search runs from the bottom of the stack, so of several parsers with the same custom
        // id the lowest one wins.
        if (parser->_custom_id.getCurVal(true) == id) return parser.get();
    }
    return nullptr;
}

Parser* CParserMgr::GetParserByUniqueId(int id) {
    // A negative id belongs to no parser, so the -1 of a failed script start finds nothing.
    if (id < 0) return nullptr;
    for (const auto& parser : _parserDeque) {
        if (parser->run_info.unique_id == id) return parser.get();
    }
    return nullptr;
}

void CParserMgr::SetParserIndex(int idx) {
    // A rejected index leaves both indexes unchanged.
    if (!TDL_CHECK_AS(idx >= 0 && idx < GetParserCount(), "_parserDeque.size() > idx")) return;
    _cur_parser_index = idx;
    _cur_parsing_parser_index = idx;
}

Parser* CParserMgr::TopMostParserForRead() {
    if (!TDL_CHECK(!_parserDeque.empty())) return nullptr;
    // This is more than a lookup: both indexes move to the top of the stack, with three parsers to
    // 2, and later calls of CurParser see that parser.
    _cur_parser_index = GetParserCount() - 1;
    _cur_parsing_parser_index = _cur_parser_index;
    return CurParser();
}

tstring CParserMgr::GetStackInfo() {
    tstring info = L"[Stack]\n" + ParseHandler::GetCurParseDebugText() + L"\n\n";
    // The top parser is listed first, and the printed number is its stack index: 2, 1, 0 for three
    // parsers.
    for (int position = GetParserCount() - 1; position >= 0; --position) {
        const Parser& parser = *_parserDeque[static_cast<std::size_t>(position)];
        const Parser::RunInfo& run = parser.run_info;
        info += fmt::format(L"Script {}: {} (id: {}, source id: {}) line: {}\ncmd: {}\nstart: {}\n\n", position,
                            parser._filepath_from_tdl_top.GetText(), run.unique_id, run.source_script_id,
                            run.readlineno, parser._cur_line_text, run.starting_point);
    }
    return info;
}

tstring CParserMgr::GetScriptLocationText() {
    // Existence is asked before the instance is fetched, so callers may ask for a location before
    // there is a manager and get an empty text.
    if (!CParserMgr::Exists()) return {};
    CParserMgr& mgr = CParserMgr::GetInstance();
    if (!mgr.HasMainParser()) return {};
    if (const Parser* parsing = mgr.CurParser_Parsing_Optional()) {
        return LineLocationText(parsing->_filepath_from_tdl_top.GetText(), parsing->run_info.readlineno);
    }
    return TempLocationText();
}

tstring CParserMgr::ScriptLinePlace(const Parser& parser) {
    return ScriptLinePlace(parser._filepath_from_tdl_top.GetText(), parser.run_info.readlineno);
}

tstring CParserMgr::ScriptLinePlace(const tstring& script, std::int32_t line) {
    return fmt::format(L" ('{}' line {})", script, line);
}

tstring CParserMgr::ScriptLinePlace() {
    if (!CParserMgr::Exists()) return {};
    CParserMgr& mgr = CParserMgr::GetInstance();
    if (!mgr.HasMainParser()) return {};
    const Parser* parsing = mgr.CurParser_Parsing_Optional();
    // Unlike GetScriptLocationText, this gives an empty text while no line is being parsed.
    return parsing ? ScriptLinePlace(*parsing) : tstring();
}

std::shared_ptr<const tstring> CParserMgr::SharedScriptLocationText() {
    const Parser* parsing = CurParser_Parsing_Optional();
    if (!parsing) return std::make_shared<const tstring>(TempLocationText());
    const tstring& script = parsing->_filepath_from_tdl_top.GetText();
    const std::int32_t line = parsing->run_info.readlineno;
    LocationText& last = _location_text;
    // Everything made on one line shares a single string. A new line or script replaces only the
    // cached entry; earlier holders keep their own text alive through their pointers.
    if (!last.text || last.line != line || last.script != script) {
        last = {script, line, std::make_shared<const tstring>(LineLocationText(script, line))};
    }
    return last.text;
}

}  // namespace tdl
