/*
 * Turns a command line into a running script or a piece of running Lua. For scripts, the tokens
 * become a ScriptStart, and StartScript then makes a parser, pushes it on the parser manager's
 * stack, ties it to the source parser by unique id and reads its first pass. Lua goes through
 * RunLua instead, which picks between a file and inline code and may leave the reading parser
 * waiting. The result code tells the caller whether the line is done, failed or has to be answered
 * again, so each early return here also decides what happens to the line.
 */
#include "87.CmdHandlers/CmdHandlerScript.h"

#include <tuple>

#include "00.Core/CoreHelper.h"
#include "00.Core/VNState/SysVars.h"
#include "87.CmdHandlers/CmdHandlerScript_shared.h"
#include "88.Managers/CommandMgr/CommandHelper.h"
#include "88.Managers/ParserMgr/ParseHandler.h"
#include "88.Managers/ParserMgr/ParserMgr.h"
#include "88.Managers/ParserMgr/ScriptServices.h"
#include "88.Managers/ResourceMgrs/00/StreamLoadMgr.h"
#include "88.Managers/VarParserMgr/VarParserMgr.h"
#include "89.Misc/HelperLineTokens.h"
#include "89.Misc/HelperText.h"
#include "89.Misc/HelperUtf8.h"
#include "90.Utility/Check/FailedCheck.h"
#include "90.Utility/Foundation/WideFormat.h"
#include "90.Utility/Log/Log.h"

// Starting scripts: branch, base, unique and parallel scripts, and Lua.

namespace tdl::NCommands {

using namespace ScriptShared;

namespace {

CommandResult BlockMarker(const ParseInfo& info) {
    return SourceParser(info) ? CommandResult::success : CommandResult::invalid_tokens;
}

// The extension counts anywhere in the token here, while RunLua accepts it only at the end of the
// text.
bool IsLuaPath(const tstring& text) { return NHelper::hasExtension(text, L".lua", NHelper::ExtensionAt::anywhere); }

// With no script services installed there can be no active dialog, so null answers false.
bool DialogActive() {
    ScriptServices* services = ScriptServices::InstalledOrNull();
    return services && services->DialogActive();
}

// Outside play mode a started script has been read to its end and is removed again;
// whether it ended well.
bool FinishInlineScript(CParserMgr& mgr, Parser& top) {
    // The state is copied before the pop below, so nothing has to be read from `top` once it is
    // off the stack.
    const ParserState state = top.getParserState();
    bool done = state == ParserState::PARSE_FIN || state == ParserState::PARSE_SCRIPT_FIN;
    // A suspected endless loop gives false without the check report; the remaining unexpected
    // states are reported as well.
    if (!done && state != ParserState::PARSE_FIN_MAYBE_INFINITE_LOOP) {
        CheckAs(false, "false", __FILE__, __LINE__, "Handle_script",
                NHelper::wideToUtf8(
                    fmt::format(L"invalid script end state: '{}'", ParseHandler::ParserStateToString(state))));
    }
    mgr.PopParser();
    return done;
}

// A value spliced into a Lua string literal, escaped so that it stays within the string
// whatever it holds: a player's typed name is never Lua code.
tstring LuaStringBody(const tstring& value) {
    constexpr wchar_t kFirstPrintable = 0x20;
    constexpr wchar_t kDelete = 0x7F;
    tstring body;
    for (const wchar_t c : value) {
        // Both kinds of quote are escaped because the value may sit in a string nested inside the
        // author's quoted code.
        if (c == L'\\' || c == L'"' || c == L'\'') {
            body += L'\\';
            body += c;
        } else if (c < kFirstPrintable || c == kDelete) {
            // Lua reads up to three decimal digits after a backslash, so the code is padded to
            // three. A newline (10) followed by the digit 5 becomes \0105, read as \010 and then
            // 5; unpadded it would be \105, the letter i.
            body += fmt::format(L"\\{:03}", static_cast<int>(c));
        } else {
            body += c;
        }
    }
    return body;
}

// A quoted piece of Lua code without its quotes: the author's text as written, each
// {{...}} value escaped as the body of a Lua string.
tstring ExpandQuotedLua(const tstring& piece) {
    if (!CVarParserMgr::Exists()) return NHelper::removeQuotes(piece);
    Calc::Splices splices;
    // `splices` links single characters of the expanded text to the values they represent. That
    // lets the loop escape the values alone: escaping the whole text would also double the
    // backslashes the author wrote on purpose.
    const tstring expanded =
        CVarParserMgr::GetInstance().ExpandBraces(NHelper::removeQuotes(piece), true, nullptr, &splices);
    tstring code;
    for (const wchar_t c : expanded) {
        const Calc::Token* value = splices.Find(c);
        code += value ? LuaStringBody(value->GetText()) : tstring(1, c);
    }
    return code;
}

// A Lua file, or the line's Lua code with its quoted pieces expanded; `waitingId` is the
// parser released once the code or the file has run (-1 for none).
CommandResult RunLua(const ParseInfo& info, int waitingId) {
    const tstring text = EvalText(info.tokens.at(1));
    if (NHelper::hasExtension(text, L".lua", NHelper::ExtensionAt::end)) {
        LogOrPrint(fmt::format(L"Execute_lua: {}", text), LOG_INFO);
        return LuaLoadFile(text, waitingId) ? CommandResult::success : CommandResult::failed;
    }
    // A .txt name is a script for the script commands, so it is refused rather than run as Lua
    // code.
    if (NHelper::hasExtension(text, L".txt", NHelper::ExtensionAt::end)) return CommandResult::invalid_tokens;

    std::vector<tstring> pieces;
    // Starts at 1 to leave out the command's own name. Quoted parts are split off so that only
    // they are expanded; the Lua code between them is passed on as it stands, without comments.
    // ExpandQuotedLua returns its text bare, hence the quotes put back around it.
    for (std::size_t i = 1; i < info.tokens.size(); ++i) {
        for (tstring& piece : NHelper::tokenizeLine(info.tokens[i], {.keep_comment = false, .split_quotes = true})) {
            if (!piece.empty() && NHelper::checkStringsAreQuoted({piece}))
                piece = L"\"" + ExpandQuotedLua(piece) + L"\"";
            pieces.push_back(std::move(piece));
        }
    }
    const tstring code = NHelper::joinTokens(pieces);
    LogOrPrint(fmt::format(L"Execute_lua: {}", code), LOG_INFO);
    return LuaLoad(waitingId, code, CommandAsWritten(info, 1)) ? CommandResult::success : CommandResult::failed;
}

}  // namespace

// The result code is the whole signal to the caller; no state is changed here.
CommandResult Execute_blockCommentStart(const ParseInfo&) { return CommandResult::in_block_comment; }

CommandResult Execute_blockOpen(const ParseInfo& info) { return BlockMarker(info); }

CommandResult Execute_blockClose(const ParseInfo& info) { return BlockMarker(info); }

CommandResult Execute_bookmark(const ParseInfo&) { return CommandResult::success; }

// Only sorts the tokens into a ScriptStart and finds the source parser; the loading itself is left
// to StartScript, which can also be called with fields that were never tokens.
CommandResult Handle_script(const ParseInfo& info, ScriptType script_type) {
    const std::vector<tstring>& tokens = info.tokens;
    if (tokens.size() < 2) return CommandResult::invalid_tokens;
    // A Lua file named in a script command makes no parser, and the -1 means that no parser waits
    // for it.
    if (IsLuaPath(tokens[1])) {
        LuaLoadFile(tokens[1], -1);
        return CommandResult::success;
    }
    // A dot or `current` in token 1 makes it the path; otherwise it is a custom id and the path
    // follows. `script intro a.txt start 5` gives index 2, bookmark `start` and the value 5, while
    // `script a.txt start 5` gives index 1 and the same rest. A custom id therefore cannot contain
    // a dot.
    const std::size_t at = NHelper::strContainsDot(tokens[1]) || isCmdOption(tokens[1], L"current") ? 1 : 2;
    if (at >= tokens.size()) return CommandResult::invalid_tokens;
    // A negative id means the line has no source at all and is refused. An id whose parser has
    // gone is treated more mildly below: the base parser takes its place.
    if (info.source_parser_unique_id < 0) return CommandResult::invalid_source_parser;
    if (!CParserMgr::Exists()) return CommandResult::failed;
    CParserMgr& mgr = CParserMgr::GetInstance();

    Parser* src = SourceParser(info);
    if (!src) {
        LogOrPrint(fmt::format(L"parser with unique_id: '{}' does not exist. using baseparser instead",
                               info.source_parser_unique_id),
                   LOG_WARNING);
        src = mgr.BaseParser();
        if (!src) return CommandResult::failed;
    }
    ScriptStart start;
    // The source's path is already complete, so `current` skips both the evaluation and the
    // Scripts/ prefix.
    start.path = isCmdOption(tokens[at], L"current")
                     ? src->_filepath_from_tdl_top
                     : NFilepath::CreateFromScriptPath(L"Scripts/", EvalText(tokens[at]));
    start.bookmark = at + 1 < tokens.size() ? EvalText(tokens[at + 1]) : tstring();
    // The start is clamped to the token count, so a line that ends at its path or bookmark gives
    // an empty range: with 2 tokens and the path at 1, min(3, 2) is 2, the end.
    start.args.assign(tokens.begin() + static_cast<std::ptrdiff_t>(std::min(at + 2, tokens.size())), tokens.end());
    if (at != 1) start.customId = tokens[1];
    return StartScript(info, *src, script_type, start).result;
}

// Works in a fixed order: refusals and the fetch first, then create, push, warp, link and read.
// Returning before the push leaves the parser stack as it was.
ScriptStarted StartScript(const ParseInfo& info, Parser& src, ScriptType script_type, const ScriptStart& start) {
    if (!CParserMgr::Exists()) return {CommandResult::failed};
    CParserMgr& mgr = CParserMgr::GetInstance();
    const NFilepath& path = start.path;
    // The message box script may not be started while a dialog is already active.
    if (CoreHelper::SysVars_Exists() && path == CoreHelper::SysVars().sysMsgboxScript.getCurVal(true) &&
        DialogActive()) {
        LogOrPrint(tstring(L"dialog script attempting to be created when already active"), LOG_ERROR);
        return {CommandResult::failed};
    }
    // The generated id is needed even when the caller gives its own: it is kept as the starting
    // point, while the caller's id names the parser and decides whether the load is allowed.
    const tstring id = Parser::MakeCustomId(path, start.bookmark, start.args);
    const tstring customId = start.customId.empty() ? id : start.customId;
    if (!mgr.CanLoadScript(customId)) return {CommandResult::failed_assumed_handled};
    // A result from the fetch ends the line before a parser exists, so trying the line again
    // cannot leave a second one on the stack.
    if (info.parse_type == ParseType::own_script && CStreamLoadMgr::Exists()) {
        if (const auto fetch = CStreamLoadMgr::TriggerFetchResources_ForCommand({path}, StreamLifetime::temporary,
                                                                                StreamDirectory::data))
            return {*fetch};
    }

    const std::shared_ptr<Parser> created = Parser::Create(customId, path, script_type);
    if (!mgr.PushParser(created)) return {CommandResult::failed};
    LogOrPrint(fmt::format(L"[Execute_Script] loading new script:{}", path.GetText()), LOG_INFO);
    if (!start.bookmark.empty()) {
        // The parser is already pushed at this point, so a missing bookmark has to take it off
        // again. Values are bound only when there is a bookmark, since its variables receive them.
        if (!created->warp_to_bookmark(start.bookmark)) {
            mgr.PopParser();
            return {CommandResult::failed};
        }
        created->PushScriptVarValues(start.args, LinePlace(info));
    }
    created->run_info.starting_point = id;
    // Ids are copied because the read below can remove parsers; afterwards the source is looked up
    // by id and `src` is not touched.
    const std::int32_t createdId = created->run_info.unique_id;
    const std::int32_t srcId = src.run_info.unique_id;
    // The link is kept on both sides: the new parser knows its source, and the source holds the id
    // it waits for. A parallel script gets neither, so its source reads on.
    if (script_type != ScriptType::parallel) {
        created->run_info.source_script_id = srcId;
        src.run_info.waiting_for_branch_script_ids.insert(createdId);
    }
    if (!TDL_CHECK_AS(mgr.HasMainParser(), "CParserMgr::GetInstance().HasMainParser()")) {
        return {CommandResult::failed};
    }

    Parser* top = mgr.TopMostParserForRead();
    if (!top) return {CommandResult::failed};
    std::ignore = top->setParserState(ParserState::PARSE_CONT);
    // Has to be taken before the read, because the comparison after it is what reveals a load that
    // happened meanwhile.
    const std::uint64_t generation = CParserMgr::Generation();
    top->ReadScript(-1);
    // A load replaced the parsers while the new script ran: nothing here is the game's any more.
    if (generation != CParserMgr::Generation()) return {CommandResult::success};
    // In play mode the second half is not evaluated, so the parser stays on the stack to be
    // continued later.
    const bool done = InPlayMode() || FinishInlineScript(mgr, *top);
    // Hands the current position back to the source if it still exists, so that reading goes on
    // there and not in the script just started.
    if (const Parser* source = mgr.GetParserByUniqueId(srcId)) mgr.SetParserIndex(source->run_info._stack_index);
    return {done ? CommandResult::success : CommandResult::failed, createdId};
}

CommandResult Execute_script(const ParseInfo& info) { return Handle_script(info, ScriptType::branch); }

CommandResult Execute_baseScript(const ParseInfo& info) { return Handle_script(info, ScriptType::base); }

CommandResult Execute_parallel_script(const ParseInfo& info) { return Handle_script(info, ScriptType::parallel); }

CommandResult Execute_unique_script(const ParseInfo& info) {
    const NFilepath written(info.tokens[1]);
    if (CParserMgr::Exists()) {
        for (const auto& parser : CParserMgr::GetInstance()._parserDeque) {
            if (parser->_filepath_from_tdl_top != written) continue;
            LogOrPrint(
                fmt::format(L"Execute_unique_script. preventing load of already existing script: {}", info.tokens[1]),
                LOG_INFO);
            return CommandResult::failed_assumed_handled;
        }
    }
    // The start's own answer: a refused or failed start is no success, and a start
    // waiting for its file is tried again.
    return Execute_script(info);
}

// Only a parser in TRY_WAIT_CMDFIN is made to wait. In other states the id stays -1 and the Lua
// code runs without holding anything up.
CommandResult Execute_lua(const ParseInfo& info) {
    Parser* parsing = CParserMgr::Exists() && CParserMgr::GetInstance().HasMainParser()
                          ? CParserMgr::GetInstance().CurParser_Parsing_Optional()
                          : nullptr;
    int waitingId = -1;
    if (parsing && parsing->getParserState() == ParserState::TRY_WAIT_CMDFIN) {
        waitingId = parsing->run_info.unique_id;
        // Set before the run, so that Lua code which ends within the call finds the parser already
        // waiting for it.
        std::ignore = parsing->setParserState(ParserState::WAIT_EXTERNAL_SCRIPT_FINISH);
    }
    const CommandResult result = RunLua(info, waitingId);
    // A run that failed or never started signals nothing: the waiting parser reads on.
    if (result != CommandResult::success && waitingId >= 0 && parsing)
        std::ignore = parsing->setParserState(ParserState::PARSE_CONT);
    return result;
}

}  // namespace tdl::NCommands
