/*
 * Carries out what interactive objects ask of the script parsers: reading or ending a button wait,
 * steering a loop's parser, starting a loop script and playing a sound. Parsers are looked up by
 * id on each call and no pointer is kept, so an id without a parser gives none, false or no
 * effect. Requests that match a script command build a ParseInfo through ComposedLine and run
 * under RunWithCurParseLine.
 */
#include "87.CmdHandlers/ObjectRequests.h"

#include <tuple>
#include <utility>

#include "00.Core/CoreHelper.h"
#include "00.Core/CoreState.h"
#include "87.CmdHandlers/CmdHandlerScript.h"
#include "87.CmdHandlers/CmdHandlerSound.h"
#include "88.Managers/ParserMgr/ParseHandler.h"
#include "88.Managers/ParserMgr/Parser/Parser.h"
#include "88.Managers/ParserMgr/ParserMgr.h"
#include "90.Utility/Foundation/WideFormat.h"

namespace tdl::NCommands {

namespace {

Parser* ParserWithId(int parserId) {
    return CParserMgr::Exists() ? CParserMgr::GetInstance().GetParserByUniqueId(parserId) : nullptr;
}

Parser* ParserWithCustomId(const tstring& customId) {
    return CParserMgr::Exists() ? CParserMgr::GetInstance().GetParserByCustomId(customId) : nullptr;
}

}  // namespace

ParseInfo ComposedLine(std::vector<tstring> tokens) {
    ParseInfo info;
    info.tokens = std::move(tokens);
    info.parse_type = ParseType::other_source;
    info.source_parser_unique_id = -1;
    return info;
}

void PlaySound(const tstring& source, const tstring& objectName, const tstring& file) {
    const ParseInfo info = ComposedLine({L"sound", objectName, file});
    ParseHandler::RunWithCurParseLine(fmt::format(L"Execute_soundEffect from: '{}'", source),
                                      [&info] { Execute_soundEffect(info); });
}

std::optional<tstring> ButtonWaitPrefix(int parserId) {
    Parser* parser = ParserWithId(parserId);
    if (!parser || parser->getParserState() != ParserState::WAIT_BTNSEL) return std::nullopt;
    return parser->wait_btn_prefix.getCurVal(true);
}

void ReleaseButtonWait(int parserId) {
    Parser* parser = ParserWithId(parserId);
    if (!parser) return;
    // The state is not checked here: whatever the parser was doing, it goes to PARSE_CONT.
    // ButtonWaitPrefix tells beforehand whether it waits for a button.
    parser->wait_btn_prefix.setCurVal(tstring());
    std::ignore = parser->setParserState(ParserState::PARSE_CONT);
}

std::optional<bool> LoopAllowsParse(const tstring& customId) {
    Parser* parser = ParserWithCustomId(customId);
    if (!parser) return std::nullopt;
    return parser->run_info.allow_parse.getCurVal(true);
}

void SetLoopAllowsParse(const tstring& customId, bool allow) {
    if (Parser* parser = ParserWithCustomId(customId)) parser->run_info.allow_parse.setCurVal(allow);
}

bool WarpLoopToBookmark(const tstring& customId, const tstring& bookmark) {
    Parser* parser = ParserWithCustomId(customId);
    // The state changes only after the warp succeeded, so a failed warp does not set the parser
    // reading again.
    if (!parser || !parser->warp_to_bookmark(bookmark)) return false;
    std::ignore = parser->setParserState(ParserState::PARSE_CONT);
    return true;
}

void EndLoopScript(const tstring& customId) {
    if (Parser* parser = ParserWithCustomId(customId))
        std::ignore = parser->setParserState(ParserState::PARSE_SCRIPT_FIN);
}

void StartLoopScript(const tstring& customId, const tstring& path, const tstring& bookmark, const tstring& value,
                     std::function<bool()> mayStart) {
    const tstring line = fmt::format(L"parallel_script {} {} {} \"{}\"", customId, path, bookmark, value);
    // The tokens leave out the value, which travels in the line's text and, quoted, in the
    // ScriptStart. For id a, path b, bookmark c and value d the line is: parallel_script a b c
    // "d".
    ParseInfo record = ComposedLine({L"parallel_script", customId, path, bookmark});
    record.line = line;
    // Captures are copies because the body may run after this call has returned. For the same
    // reason mayStart and the base parser are consulted inside it; an empty mayStart lets the
    // script start.
    auto body = [record, line, mayStart = std::move(mayStart),
                 start = ScriptStart{
                     customId, NFilepath::CreateFromScriptPath(L"Scripts/", path), bookmark, {L"\"" + value + L"\""}}] {
        if (mayStart && !mayStart()) return;
        Parser* base = CParserMgr::Exists() ? CParserMgr::GetInstance().BaseParser() : nullptr;
        if (!base) return;
        ParseInfo info = record;
        info.SetSourceParser(base);
        ParseHandler::RunWithCurParseLine(line,
                                          [&] { std::ignore = StartScript(info, *base, ScriptType::parallel, start); });
    };
    // Outside gameplay mode, or without a core state, there is no queue to wait in, so the body
    // runs before this call returns.
    CoreState* core = CoreHelper::IsGameplayMode() ? CoreState::Current() : nullptr;
    if (!core) {
        body();
        return;
    }
    EventFunction ef{EventKind::command_line, line, std::move(body)};
    core->PushEventFunction(ef, 0);
}

}  // namespace tdl::NCommands
