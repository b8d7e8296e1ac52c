#include <tuple>

#include "00.Core/CoreHelper.h"
#include "00.Core/VNState/SysVars.h"
#include "87.CmdHandlers/CmdHandlerScript.h"
#include "87.CmdHandlers/CmdHandlerScript_shared.h"
#include "88.Managers/CommandMgr/CommandHelper.h"
#include "88.Managers/CommandMgr/CommandTable.h"
#include "88.Managers/ParserMgr/ParserMgr.h"
#include "88.Managers/ResourceMgrs/00/StreamLoadMgr.h"
#include "89.Misc/HelperText.h"
#include "89.Misc/HelperTokens.h"
#include "90.Utility/Foundation/WideFormat.h"
#include "90.Utility/Log/Log.h"

// The jump commands. A script that cannot be read leaves the parser where it was, reading
// on, so the parser's per-line state is reset only once the move has succeeded. (A bookmark
// that does not exist leaves it at the end of its script.)

namespace tdl::NCommands {

using namespace ScriptShared;

namespace {

// No jump while a save is being loaded, nor outside play mode while the main parser is
// the current one.
bool JumpRefused() {
    if (LoadingSave()) return true;
    if (InPlayMode() || !CParserMgr::Exists() || !CParserMgr::GetInstance().HasMainParser()) return false;
    const Parser* current = CParserMgr::GetInstance().CurParser();
    return current && current->run_info._stack_index == 0;
}

bool WaitsForStateUpdate(const Parser& parser) {
    if (parser.getParserState() != ParserState::WAIT_STATE_UPDATE) return false;
    LogOrPrint(tstring(L"cannot execute jump on a script waiting for stateUpdate"), LOG_ERROR);
    return true;
}

bool IsScriptTarget(const tstring& target) {
    return target.size() > 3 && NHelper::hasExtension(target, L".txt", NHelper::ExtensionAt::anywhere);
}

// The fetch of a script jump's file, and the release of unused resources when the only
// parser changes script; a result when the line must answer now (failed, or retried).
std::optional<CommandResult> PrepareScriptJump(const ParseInfo& info, const Parser& parser, const NFilepath& path) {
    if (info.parse_type == ParseType::own_script && CStreamLoadMgr::Exists()) {
        if (const auto fetch = CStreamLoadMgr::TriggerFetchResources_ForCommand({path}, StreamLifetime::temporary,
                                                                                StreamDirectory::data))
            return fetch;
    }
    const std::uint8_t memoryType = CoreHelper::CoreVars().sysMemoryManagementType;
    if ((memoryType == 2 || memoryType == 3) && CParserMgr::GetInstance().GetParserCount() == 1 &&
        parser._filepath_from_tdl_top != path) {
        LogOrPrint(tstring(L"\nReleaseUnusedMemory: 2 (on jump)."), LOG_INFO);
        RunCommandHandler(&CommandTable::releaseUnusedMemory);
    }
    return std::nullopt;
}

std::vector<tstring> TokensFrom(const std::vector<tstring>& tokens, std::size_t first) {
    if (first >= tokens.size()) return {};
    return {tokens.begin() + static_cast<std::ptrdiff_t>(first), tokens.end()};
}

CommandResult JumpRoutine(const ParseInfo& info, bool final) {
    if (JumpRefused()) return CommandResult::failed_assumed_handled;
    if (info.source_parser_unique_id < 0) return CommandResult::invalid_source_parser;
    if (!CParserMgr::Exists() || !CParserMgr::GetInstance().HasMainParser()) return CommandResult::failed;
    CParserMgr& mgr = CParserMgr::GetInstance();
    Parser* target = final ? mgr.MainParser() : SourceParser(info);
    if (!target) {
        LogOrPrint(fmt::format(L"jump wanted for parser id: {}. parser doesn't exist.", info.source_parser_unique_id),
                   LOG_WARNING);
        return CommandResult::failed;
    }
    if (WaitsForStateUpdate(*target)) return CommandResult::failed;

    const tstring text = EvalText(info.tokens.at(1));
    const bool current = isCmdOption(text, L"current");
    const bool scriptJump = current || IsScriptTarget(text);
    NFilepath path = target->_filepath_from_tdl_top;
    tstring bookmark = text;
    std::vector<tstring> args = TokensFrom(info.tokens, 2);
    if (scriptJump) {
        if (!current) {
            path = NFilepath::CreateFromScriptPath(L"Scripts/", text);
            if (const auto answer = PrepareScriptJump(info, *target, path)) return *answer;
        }
        bookmark = info.tokens.size() >= 3 ? EvalText(info.tokens[2]) : tstring();
        args = TokensFrom(info.tokens, 3);
    }
    const tstring id = Parser::MakeCustomId(path, bookmark, args);
    // Taken before the move: the values are this line's, though they are bound on the bookmark.
    const tstring from = LinePlace(info);

    if (scriptJump) {
        if (!target->warp_to_script(path, bookmark)) return CommandResult::failed;
    } else if (!target->warp_to_bookmark(bookmark)) {
        std::ignore = target->setParserState(ParserState::PARSE_CONT);
        return CommandResult::failed;
    }
    target->ResetForJump(scriptJump || final);
    if (!target->PushScriptVarValues(args, from)) return CommandResult::failed;
    if (final) {
        if (CoreHelper::SysVars_Exists()) {
            auto& spaces = CoreHelper::SysVars().screenSpaceStack.pushCurVal();
            if (!spaces.empty()) spaces.erase(std::next(spaces.begin()), spaces.end());
        }
        target->_custom_id.setCurVal(id);
        mgr.FinishAllButMainParser();
    }
    std::ignore = target->setParserState(ParserState::PARSE_CONT);
    return CommandResult::success;
}

}  // namespace

CommandResult Execute_jump(const ParseInfo& info) { return JumpRoutine(info, false); }

CommandResult Execute_finaljump(const ParseInfo& info) { return JumpRoutine(info, true); }

CommandResult Execute_srcScriptJump(const ParseInfo& info) {
    if (JumpRefused()) return CommandResult::failed_assumed_handled;
    if (!NHelper::checkTokensAreNumbers(info.tokens, {1})) return CommandResult::invalid_tokens;
    const int index = LeadingInteger(info.tokens[1]);
    Parser* target = CParserMgr::Exists() ? CParserMgr::GetInstance().GetParserAtIndex_Optional(index) : nullptr;
    if (!target) {
        LogOrPrint(fmt::format(L"script with source idx: {} doesn't exist.", index), LOG_ERROR);
        return CommandResult::failed;
    }
    if (WaitsForStateUpdate(*target)) return CommandResult::failed;
    if (info.tokens.size() < 3) return CommandResult::invalid_tokens;

    const tstring text = EvalText(info.tokens[2]);
    const bool scriptJump = IsScriptTarget(text);
    bool moved = false;
    if (scriptJump) {
        const NFilepath path = NFilepath::CreateFromScriptPath(L"Scripts/", text);
        if (const auto answer = PrepareScriptJump(info, *target, path)) return *answer;
        moved = target->warp_to_script(path, info.tokens.size() == 4 ? EvalText(info.tokens[3]) : tstring());
    } else {
        moved = target->warp_to_bookmark(text);
    }
    if (moved) target->ResetForJump(scriptJump);
    std::ignore = target->setParserState(ParserState::PARSE_CONT);
    // A failed move is a failure of the line, even though the parser goes on from where the
    // move left it.
    return moved ? CommandResult::success : CommandResult::failed;
}

}  // namespace tdl::NCommands
