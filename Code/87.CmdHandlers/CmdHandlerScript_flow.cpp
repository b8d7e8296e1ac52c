/*
 * Ends scripts and changes which scripts may run, be loaded or wait, mostly by editing
 * line-tracked values in SysVars. These are read with getCurVal and changed through pushCurVal or
 * setCurVal, so the checks come before the write where a refusal should leave the value alone. The
 * first entry of the screen space stack is the main one and stays in place throughout, which is
 * why the loops and tests ask for more than one entry.
 */
#include "00.Core/CoreHelper.h"
#include "00.Core/VNState/SysVars.h"
#include "87.CmdHandlers/CmdHandlerScript.h"
#include "87.CmdHandlers/CmdHandlerScript_shared.h"
#include "88.Managers/ParserMgr/ParserMgr.h"
#include "89.Misc/HelperText.h"
#include "89.Misc/HelperTokens.h"
#include "90.Utility/Foundation/WideFormat.h"
#include "90.Utility/Log/Log.h"

// Ending scripts and steering the stack: pauses, prevented paths, read types.

namespace tdl::NCommands {

using namespace ScriptShared;

namespace {

// Returns the failure as well as logging it, so that a handler can leave in one statement.
CommandResult SourceMissing(const ParseInfo& info) {
    LogOrPrint(fmt::format(L"source script with unique id: '{}' does not exist", info.source_parser_unique_id),
               LOG_ERROR);
    return CommandResult::failed;
}

// The normalised path prefix a prevention is kept under.
tstring PreventionPrefix(const ParseInfo& info) { return NFilepath(EvalText(info.tokens.at(1))).GetText(); }

}  // namespace

CommandResult Execute_script_fin(const ParseInfo& info) {
    Parser* parser = SourceParser(info);
    if (!parser) return SourceMissing(info);
    // If the parser refuses the new state, its screen space is left alone too.
    if (!parser->setParserState(ParserState::PARSE_SCRIPT_FIN)) return CommandResult::failed;
    if (!CoreHelper::SysVars_Exists()) return CommandResult::success;
    auto& spaces = CoreHelper::SysVars().screenSpaceStack;
    const auto& current = spaces.getCurVal(true);
    // Only the topmost space is looked at, and only if this parser started it. With spaces [main,
    // menu], where menu belongs to parser 7, the end of parser 7 removes menu; the end of parser 8
    // changes nothing here.
    if (current.size() > 1 && current.back().source_parser_unique_id == parser->run_info.unique_id) {
        LogOrPrint(fmt::format(L"attempting to script_fin screenspace: '{}' base script. \nshall auto release "
                               L"screenspace to prevent fatal error.....",
                               current.back().name),
                   LOG_ERROR);
        spaces.pushCurVal().pop_back();
        // The base parser index has to follow the screen space stack, so it is updated after the
        // pop.
        CParserMgr::GetInstance().UpdateBaseParserIndex();
    }
    return CommandResult::success;
}

CommandResult Execute_script_fin_return_to_main(const ParseInfo& info) {
    if (!InPlayMode()) return CommandResult::play_mode_only;
    if (!SourceParser(info)) return SourceMissing(info);
    if (CoreHelper::SysVars_Exists()) {
        // Pops from the top and stops at the first space that is not marked. With [main, A marked,
        // B unmarked, C marked] only C goes: A stays because B lies above it.
        auto& spaces = CoreHelper::SysVars().screenSpaceStack.pushCurVal();
        while (spaces.size() > 1 && spaces.back().can_ignore_on_return_to_main) spaces.pop_back();
    }
    CParserMgr::GetInstance().FinishAllButMainParser();
    return CommandResult::success;
}

// Stores the unique id of the script that asked for the pause; a negative value means that no
// pause is active.
CommandResult Execute_pauseLowerScripts(const ParseInfo& info) {
    const tstring& word = info.tokens.at(1);
    if (!NHelper::checkStringIsBool(word)) return CommandResult::invalid_tokens;
    if (!CoreHelper::SysVars_Exists()) return CommandResult::failed;
    const bool on = word == L"true";
    auto& prevent = CoreHelper::SysVars().prevent_scripts_under_unique_id;
    const std::int32_t active = prevent.getCurVal(true);
    // A second pause would overwrite the id of the first, so it is refused. If parser 4 pauses,
    // the value goes from -1 to 4; another `true` fails, and `false` from whichever script sets it
    // back to -1.
    if (active >= 0 && on) {
        LogOrPrint(tstring(L"pauseLowerScripts currently active. cannot redo."), LOG_ERROR);
        return CommandResult::failed;
    }
    prevent.setCurVal(active < 0 && on ? info.source_parser_unique_id : -1);
    return CommandResult::success;
}

// The prefix is evaluated and normalised by the same helper as in Execute_scriptAllow, so both
// commands arrive at the same key for the same path.
CommandResult Execute_scriptPrevent(const ParseInfo& info) {
    if (!CoreHelper::SysVars_Exists()) return CommandResult::failed;
    CoreHelper::SysVars().scripts_to_prevent_load.pushCurVal().insert(PreventionPrefix(info));
    return CommandResult::success;
}

CommandResult Execute_scriptAllow(const ParseInfo& info) {
    if (!CoreHelper::SysVars_Exists()) return CommandResult::failed;
    const tstring prefix = PreventionPrefix(info);
    auto& prevented = CoreHelper::SysVars().scripts_to_prevent_load;
    // Tested on the current value first, so a prefix that is not there is reported without a new
    // value being pushed.
    if (!prevented.getCurVal(true).contains(prefix)) {
        LogOrPrint(fmt::format(L"prefix did not previously exist. '{}'", prefix), LOG_ERROR);
        return CommandResult::failed;
    }
    prevented.pushCurVal().erase(prefix);
    return CommandResult::success;
}

// Clearing an empty set succeeds too, unlike allowing a single prefix that was not prevented.
CommandResult Execute_scriptAllowAll(const ParseInfo&) {
    if (!CoreHelper::SysVars_Exists()) return CommandResult::failed;
    CoreHelper::SysVars().scripts_to_prevent_load.pushCurVal().clear();
    return CommandResult::success;
}

CommandResult Execute_checkScriptIndex(const ParseInfo& info) {
    if (!InPlayMode()) return CommandResult::play_mode_only;
    // Both must hold before the parser being read is asked for; a line run from outside a script
    // gets script_only.
    if (!CParserMgr::Exists() || !CParserMgr::GetInstance().HasMainParser()) return CommandResult::script_only;
    const Parser* parsing = CParserMgr::GetInstance().CurParser_Parsing_Optional();
    if (!parsing) return CommandResult::script_only;
    if (!NHelper::checkTokensAreNumbers(info.tokens, {1})) return CommandResult::invalid_tokens;
    const int wanted = LeadingInteger(info.tokens[1]);
    if (wanted == parsing->run_info._stack_index) return CommandResult::success;
    LogOrPrint(fmt::format(L"[Execute_CheckParserIndex] cur parser idx:{} (wanted idx:{})",
                           parsing->run_info._stack_index, wanted),
               LOG_ERROR);
    return CommandResult::failed;
}

// Takes the type from the last token, so words in between do not matter. 0 makes the current
// parser a branch and 1 a read_through script; other numbers are refused before a parser is
// touched.
CommandResult Execute_scriptReadType(const ParseInfo& info) {
    const int last = static_cast<int>(info.tokens.size()) - 1;
    if (!NHelper::checkTokensAreNumbers(info.tokens, {last})) return CommandResult::invalid_tokens;
    const int type = LeadingInteger(info.tokens[static_cast<std::size_t>(last)]);
    if (type != 0 && type != 1) return CommandResult::invalid_tokens;
    // Uses the manager's current parser, not the line's source parser, and changes its type in
    // place.
    Parser* current = CParserMgr::Exists() && CParserMgr::GetInstance().HasMainParser()
                          ? CParserMgr::GetInstance().CurParser()
                          : nullptr;
    if (!current) return CommandResult::failed;
    current->script_type = type == 0 ? ScriptType::branch : ScriptType::read_through;
    return CommandResult::success;
}

}  // namespace tdl::NCommands
