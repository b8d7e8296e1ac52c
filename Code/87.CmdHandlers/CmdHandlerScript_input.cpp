/*
 * Keeps the macros, key triggers, input locks and screen spaces that scripts set up, nearly all of
 * it in line-tracked SysVars values; key triggers go to the input manager. Screen spaces form a
 * stack whose first entry is the main one and is neither renamed nor removed. Each entry remembers
 * the parser that started it, and its name serves as key for closing it and for locking input, so
 * names must be unique on the stack. After a change to the stack the base parser index is updated
 * where the owner on top may differ, and then the change is announced.
 */
#include <algorithm>

#include "00.Core/CoreHelper.h"
#include "00.Core/VNState/LineMacroOrder.h"
#include "00.Core/VNState/SysVars.h"
#include "87.CmdHandlers/CmdHandlerScript.h"
#include "87.CmdHandlers/CmdHandlerScript_shared.h"
#include "88.Managers/CommandMgr/CommandHelper.h"
#include "88.Managers/InputMgr/InputMgr.h"
#include "88.Managers/ParserMgr/ParseHandler.h"
#include "88.Managers/ParserMgr/ParserMgr.h"
#include "89.Misc/HelperRegex.h"
#include "89.Misc/HelperText.h"
#include "89.Misc/HelperTokens.h"
#include "90.Utility/Check/FailedCheck.h"
#include "90.Utility/Foundation/WideFormat.h"
#include "90.Utility/Log/Log.h"

// Macros, key triggers, input locks and screen spaces: the line-tracked settings through
// which a script shapes how later lines and the player's input are taken.

namespace tdl::NCommands {

using namespace ScriptShared;

namespace {

using Spaces = std::list<SysVars::ScreenSpaceInfo>;

// `macro`, `stringMacro` and `commandMacro`: the key and its replacement without quotes;
// `checked` tests the key as a regular expression first.
CommandResult DefineMacro(const ParseInfo& info, LineTrackVar<SysVars::MacroRes> SysVars::*table, bool checked) {
    // The quotes are removed before the test for emptiness, so a key or replacement written as an
    // empty pair of quotes is refused.
    const tstring source = NHelper::removeQuotes(info.tokens.at(1));
    const tstring result = NHelper::removeQuotes(info.tokens.at(2));
    if (source.empty() || result.empty()) return CommandResult::invalid_tokens;
    // A trial run on an empty text: its result is thrown away, and only whether the key could be
    // applied matters. It comes before the push, so a bad key leaves the table unchanged.
    if (checked && !NHelper::applyMacro(tstring(), source, result)) return CommandResult::failed;
    if (!CoreHelper::SysVars_Exists()) return CommandResult::failed;
    SysVars::MacroRes& macros = (CoreHelper::SysVars().*table).pushCurVal();
    // A line macro takes its place in the order of the line macros, which tells the lines kept
    // before it from those it rewrote already. Defined again, it keeps its place: a line it
    // rewrote is not rewritten a second time, whatever its replacement has become.
    const bool known = macros.contains(source);
    // The lookup inserts a missing key, so `known` has to be read before it.
    SysVars::MacroInfo& macro = macros[source];
    macro.result = result;
    macro.created_at = LocationText();
    // Comparing the member pointer picks out the line macros; string and command macros get no
    // order. If A and then B are defined, A holds the earlier place and keeps it when its
    // replacement changes later.
    if (table == &SysVars::macros && !known) macro.order = LineMacroOrder::Next();
    return CommandResult::success;
}

CommandResult AddKeyTrigger(const ParseInfo& info, TdlKeyState keystate) {
    if (!TDL_CHECK(CInputMgr::Exists())) return CommandResult::failed;
    // Everything after the key is one command text. The tokens are joined first and the quotes
    // removed afterwards, so quotes around the whole text are dropped even when it was split into
    // several tokens.
    const tstring commands = NHelper::removeQuotes(ParseHandler::JoinTokensFrom(info.tokens, 2));
    // Stores LineMacroOrder::Latest() where a macro takes Next(): a trigger records how far the
    // line macros had come when its commands were kept, without using up a place itself.
    const bool added = CInputMgr::GetInstance().AddKeyTrigger(
        info.tokens.at(1), static_cast<std::uint8_t>(keystate),
        SysVars::KeyTriggerInfo{commands, LocationText(), LineMacroOrder::Latest()});
    return added ? CommandResult::success : CommandResult::failed;
}

bool HasScreenSpace(const Spaces& spaces, const tstring& name) {
    return std::ranges::any_of(spaces, [&](const SysVars::ScreenSpaceInfo& space) { return space.name == name; });
}

CommandResult ScreenSpaceExists(const tstring& name) {
    LogOrPrint(fmt::format(L"screenspace: {} already exists", name), LOG_ERROR);
    return CommandResult::failed;
}

// Does nothing without a main parser, so the handlers can call it unconditionally after changing
// the stack.
void UpdateBaseParser() {
    if (CParserMgr::Exists() && CParserMgr::GetInstance().HasMainParser())
        CParserMgr::GetInstance().UpdateBaseParserIndex();
}

}  // namespace

CommandResult Execute_macro(const ParseInfo& info) { return DefineMacro(info, &SysVars::macros, true); }

CommandResult Execute_stringMacro(const ParseInfo& info) { return DefineMacro(info, &SysVars::stringMacros, true); }

// The key is not tried as a regular expression here, so one that would fail as a pattern is still
// accepted.
CommandResult Execute_commandMacro(const ParseInfo& info) { return DefineMacro(info, &SysVars::commandMacros, false); }

CommandResult Execute_macroApply(const ParseInfo& info) {
    if (!CParserMgr::Exists() || !CParserMgr::GetInstance().HasMainParser()) return CommandResult::script_only;
    Parser* parsing = CParserMgr::GetInstance().CurParser_Parsing_Optional();
    if (!parsing) return CommandResult::script_only;
    if (!NHelper::checkTokensAreBools(info.tokens, {1})) return CommandResult::invalid_tokens;
    // Switches macros for the parser now being read; other parsers keep their own setting.
    parsing->run_info.using_macros.setCurVal(info.tokens[1] == L"true");
    return CommandResult::success;
}

CommandResult Execute_keyDown(const ParseInfo& info) { return AddKeyTrigger(info, TdlKeyState::down); }

CommandResult Execute_keyPress(const ParseInfo& info) { return AddKeyTrigger(info, TdlKeyState::pressed); }

CommandResult Execute_keyUp(const ParseInfo& info) { return AddKeyTrigger(info, TdlKeyState::up); }

// Without an input manager there are no triggers to clear, so the line still succeeds.
CommandResult Execute_keyTriggerReset(const ParseInfo&) {
    if (CInputMgr::Exists()) CInputMgr::GetInstance().ResetKeyTriggers();
    return CommandResult::success;
}

CommandResult Execute_keyTriggersActive(const ParseInfo&) { return CommandResult::deprecated; }

// The lock belongs to the screen space on top at this moment, not to input as a whole. If menu is
// locked and popup is then started, `inputLock false` erases popup's name and menu remains locked;
// it has to be unlocked while it is on top itself.
CommandResult Execute_inputLock(const ParseInfo& info) {
    if (!NHelper::checkStringIsBool(info.tokens.at(1))) return CommandResult::invalid_tokens;
    if (!CoreHelper::SysVars_Exists()) return CommandResult::failed;
    SysVars& sys = CoreHelper::SysVars();
    const tstring top = sys.TopScreenSpaceName(true);
    auto& locked = sys.input_locked_screenspaces.pushCurVal();
    if (info.tokens[1] == L"true") {
        locked.insert(top);
    } else {
        locked.erase(top);
    }
    return CommandResult::success;
}

CommandResult Execute_screenSpaceStart(const ParseInfo& info) {
    // The source is needed for its unique id, which marks who owns the new space.
    const Parser* source = SourceParser(info);
    if (!source || !CoreHelper::SysVars_Exists()) return CommandResult::script_only;
    const tstring name = EvalText(info.tokens.at(1));
    auto& stack = CoreHelper::SysVars().screenSpaceStack;
    // Searches the whole stack, not just the top, since a second space of the same name could not
    // be told apart by a lock.
    if (HasScreenSpace(stack.getCurVal(true), name)) return ScreenSpaceExists(name);
    const bool freeOnReturn = isCmdOption(info.tokens.back(), L"freeOnReturnToMain");
    // The stored id is what Execute_script_fin compares when a script ends and what
    // Execute_screenSpaceOverwrite checks before renaming. The flag lets a return to the main
    // script drop the space.
    stack.pushCurVal().push_back({name, source->run_info.unique_id, freeOnReturn, LocationText()});
    // Comes after the push, so that the index is worked out from the new top.
    UpdateBaseParser();
    ScreenSpaceChanged({});
    return CommandResult::success;
}

// Renames the topmost space in place of closing it and opening another; the stack keeps its depth.
CommandResult Execute_screenSpaceOverwrite(const ParseInfo& info) {
    const Parser* source = SourceParser(info);
    if (!source || !CoreHelper::SysVars_Exists()) return CommandResult::script_only;
    const tstring name = EvalText(info.tokens.at(1));
    auto& stack = CoreHelper::SysVars().screenSpaceStack;
    const Spaces& spaces = stack.getCurVal(true);
    if (spaces.size() <= 1) {
        LogOrPrint(tstring(L"cannot overwrite vn_screen_space_main"), LOG_ERROR);
        return CommandResult::failed;
    }
    // The top space is part of the search, so overwriting it with its own present name is refused
    // as well.
    if (HasScreenSpace(spaces, name)) return ScreenSpaceExists(name);
    // Only the script that started the space may rename it. If parser 3 opened it and parser 5
    // runs this line, the line fails and the stack stays as it was.
    if (spaces.back().source_parser_unique_id != source->run_info.unique_id) {
        LogOrPrint(tstring(L"attempting to overwrite screenspace from different script"), LOG_ERROR);
        return CommandResult::failed;
    }
    Spaces& written = stack.pushCurVal();
    // Copied whole, so the owner's id and the free-on-return flag carry over; just the name and
    // the place of creation are replaced. As the owner is the same, the base parser index needs no
    // update here.
    SysVars::ScreenSpaceInfo renamed = written.back();
    written.pop_back();
    renamed.name = name;
    renamed.created_at = LocationText();
    written.push_back(std::move(renamed));
    ScreenSpaceChanged({});
    return CommandResult::success;
}

// Spaces close in reverse order of opening: the name must be that of the top one. With [main, A,
// B], finishing A fails until B has been finished.
CommandResult Execute_screenSpaceFin(const ParseInfo& info) {
    if (!CoreHelper::SysVars_Exists()) return CommandResult::failed;
    const tstring name = EvalText(info.tokens.at(1));
    Spaces& spaces = CoreHelper::SysVars().screenSpaceStack.pushCurVal();
    // back() on an empty list is undefined, so an empty stack is given an empty name instead.
    const tstring top = spaces.empty() ? tstring() : spaces.back().name;
    if (top != name) {
        LogOrPrint(fmt::format(L"screenspace: {} does not match: {}", top, name), LOG_ERROR);
        return CommandResult::failed;
    }
    // Naming the main space correctly is not enough: with one entry left the pop is refused, so at
    // least one space remains.
    if (spaces.size() <= 1) {
        LogOrPrint(tstring(L"cannot pop vn_screen_space_main"), LOG_ERROR);
        return CommandResult::failed;
    }
    spaces.pop_back();
    UpdateBaseParser();
    // Passes kept_on_screen_space_fin, which starting and overwriting a space do not, so the end
    // of a space can be treated differently from those changes.
    ScreenSpaceChanged({EventKind::kept_on_screen_space_fin});
    return CommandResult::success;
}

}  // namespace tdl::NCommands
