/*
 * Handles the script commands that stop a parser and the one that moves it on. Execute_wait finds
 * the parser of the line and lets WaitForTarget match the target word and token count, put the
 * parser into the matching wait state and store the names or prefix awaited. Execute_continueRead
 * works from the other side: it completes a text still being revealed or ends a movie the user may
 * end, and otherwise moves a parser standing at PARSE_FIN to PARSE_CONT. The two share nothing but
 * the parser's state, which may refuse a change.
 */
#include <tuple>

#include "00.Core/CoreHelper.h"
#include "00.Core/VNState/SysVars.h"
#include "80.Obj/00/NObj.h"
#include "87.CmdHandlers/CmdHandlerScript.h"
#include "87.CmdHandlers/CmdHandlerScript_shared.h"
#include "88.Managers/CommandMgr/CommandHelper.h"
#include "88.Managers/CommandMgr/CommandMgr.h"
#include "88.Managers/CommandMgr/CommandTable.h"
#include "88.Managers/ObjMgr/ObjHelper.h"
#include "88.Managers/ParserMgr/ParseHandler.h"
#include "88.Managers/ParserMgr/ParserMgr.h"
#include "88.Managers/ParserMgr/ScriptServices.h"
#include "89.Misc/HelperNumbers.h"
#include "89.Misc/HelperText.h"
#include "90.Utility/Check/FailedCheck.h"
#include "90.Utility/Foundation/WideFormat.h"
#include "90.Utility/Log/Log.h"

// Waits, and the continue step of the game. A wait only sets its parser's state: the
// frame step or the owner of the awaited thing ends it.

namespace tdl::NCommands {

using namespace ScriptShared;

namespace {

bool IsTarget(const ParseInfo& info, const wchar_t* option) { return isTokenCmdOption(info.tokens, 1, option); }

// The names of `wait tween_finish a, b, c d`: a token ending in "," goes on to the next.
std::unordered_set<tstring> TweenNames(const std::vector<tstring>& tokens) {
    // Tokens 0 and 1 are the command and its target, so names start at 2. For `a, b c` the result
    // is "a" and "b": "b" has no comma, which ends the list before "c". A comma on the last token
    // is harmless, as the loop then runs out of tokens.
    std::unordered_set<tstring> names;
    for (std::size_t i = 2; i < tokens.size(); ++i) {
        if (!tokens[i].ends_with(L',')) {
            names.insert(tokens[i]);
            break;
        }
        names.insert(tokens[i].substr(0, tokens[i].size() - 1));
    }
    return names;
}

// Empty both when no services are installed and when they report no text area, so callers need one
// test.
std::optional<ScriptServices::TextArea> CurrentTextArea() {
    ScriptServices* services = ScriptServices::InstalledOrNull();
    return services ? services->CurrentTextArea() : std::nullopt;
}

// A parser that already waits for something else, or has ended, refuses a new wait; the
// line then fails rather than reporting a wait that is not there.
CommandResult WaitRefused(const ParseInfo& info) {
    LogOrPrint(fmt::format(L"{}: the parser refused the wait", info.line), LOG_ERROR);
    return CommandResult::failed;
}

// A wait for a group no button belongs to lasts until one is made and clicked: most often
// the prefix is misspelt, and the game would stand still with nothing said.
void WarnOfAnEmptyGroup(const ParseInfo& info) {
    const tstring& prefix = info.tokens[2];
    for (const auto& button : getObjsWithNType(NType::button)) {
        if (NHelper::strContainsStrAtStart(button->getName(), prefix)) return;
    }
    LogOrPrint(fmt::format(L"wait buttonSelect: no button's name begins with '{}'{}: it waits until one is clicked",
                           prefix, LinePlace(info)),
               LOG_WARNING);
}

// Sets the wait a target asks for; nothing when the target is none of the named ones.
std::optional<CommandResult> WaitForTarget(const ParseInfo& info, Parser& parser) {
    // The count includes the command itself, so `wait buttonSelect menu_` has n == 3. Each branch
    // tests word and count together: a known word with a wrong count falls through to the last
    // branch and ends as invalid_tokens.
    const std::size_t n = info.tokens.size();
    ScriptServices* services = ScriptServices::InstalledOrNull();
    if (n == 3 && IsTarget(info, L"buttonSelect")) {
        // Only the parser that opened the top screen space may wait for its buttons. Without a
        // screen space the opener counts as -1. On a mismatch the line fails before the parser is
        // touched.
        const SysVars::ScreenSpaceInfo* top = CoreHelper::SysVars().TopScreenSpace(true);
        const std::int32_t opener = top ? top->source_parser_unique_id : -1;
        if (opener != parser.run_info.unique_id) {
            LogOrPrint(fmt::format(L"button clicks only affect screenspace base stack script: (id: {})", opener),
                       LOG_ERROR);
            return CommandResult::failed;
        }
        // The state is asked for first and the prefix stored after it, so a refused wait leaves
        // the data of the wait already running unchanged. The branches that store object names
        // keep the same order.
        if (!parser.setParserState(ParserState::WAIT_BTNSEL)) return WaitRefused(info);
        parser.wait_btn_prefix.setCurVal(info.tokens[2]);
        // Comes after the state is accepted, so a refused wait logs its error without this
        // warning. It changes nothing about the wait itself.
        WarnOfAnEmptyGroup(info);
    } else if (n >= 3 && IsTarget(info, L"tween_finish")) {
        if (!parser.setParserState(ParserState::WAIT_TWEEN_FINISH)) return WaitRefused(info);
        parser._wait_obj_names.setCurVal(TweenNames(info.tokens));
    } else if (n == 3 && IsTarget(info, L"animation_finish")) {
        if (!parser.setParserState(ParserState::WAIT_ANIMATION_FINISH)) return WaitRefused(info);
        // The tween, animation and destruction waits share this one field; the state set just
        // before tells which kind of wait the names belong to.
        parser._wait_obj_names.setCurVal({info.tokens[2]});
    } else if (n >= 3 && IsTarget(info, L"obj_destroy")) {
        if (!parser.setParserState(ParserState::WAIT_OBJECT_DESTRUCTION)) return WaitRefused(info);
        parser._wait_obj_names.setCurVal({info.tokens[2]});
    } else if (n == 2 && IsTarget(info, L"msgboxSelect")) {
        if (!parser.setParserState(ParserState::WAIT_MSGBOXSEL)) return WaitRefused(info);
    } else if (n == 2 && IsTarget(info, L"textDisplayFin")) {
        const std::optional<ScriptServices::TextArea> area = CurrentTextArea();
        if (!area) {
            LogOrPrint(tstring(L"no textbox exists"), LOG_ERROR);
            return CommandResult::invalid_tokens;
        }
        // A text already fully shown needs no wait: the state is then not asked for and the line
        // succeeds, so the script runs on.
        if (area->displaying && !parser.setParserState(ParserState::WAIT_TEXTDISPLAYFIN)) return WaitRefused(info);
    } else if ((n == 2 || n == 3) && IsTarget(info, L"movieFin")) {
        // With no movie there is nothing to wait for and the line still succeeds. `wait movieFin
        // userCanEnd` picks the state that Execute_continueRead can end; without that word a
        // continue leaves the wait in place.
        if (services && services->MovieExists()) {
            const ParserState wait = isTokenCmdOption(info.tokens, 2, L"userCanEnd") ? ParserState::WAIT_MOVIEFIN_FREE
                                                                                     : ParserState::WAIT_MOVIEFIN;
            if (!parser.setParserState(wait)) return WaitRefused(info);
        }
    } else if (n == 2 && IsTarget(info, L"textInputFin")) {
        // Typing ends this wait on no host: a line the game runs does, headless as in a window.
        if (!parser.setParserState(ParserState::WAIT_TEXTINPUT)) return WaitRefused(info);
        // Started only once the parser has accepted the state, so a refused wait opens no input
        // that nobody waits for.
        if (services) services->StartTextInput();
    } else if (n == 2 && NHelper::checkStringsAreNumbers({info.tokens.back()})) {
        // A plain number is a delay with its fraction cut off: `wait 500.9` passes 500. This
        // branch asks for no parser state itself, so it has no refusal to report.
        parser.SetScriptDelay(LeadingInteger(info.tokens[1]));
    } else if (n == 2 && IsTarget(info, L"preventContinueRead")) {
        if (!parser.setParserState(ParserState::WAIT_PREVENTCONTINUEREAD)) return WaitRefused(info);
    } else if (n == 2 && IsTarget(info, L"stateUpdate")) {
        if (!parser.setParserState(ParserState::WAIT_STATE_UPDATE)) return WaitRefused(info);
    } else {
        // Empty means that no target matched, which the caller turns into invalid_tokens; a target
        // that matched but could not be waited for returns its own result instead.
        return std::nullopt;
    }
    return CommandResult::success;
}

// Voices that play on at a continue are faded out by a `fadeout` line on the base parser.
void FadeOutVoices(const SysVars::VoicePlayConfig& voices) {
    // The marking must come before the line is dispatched, because the pattern below finds the
    // voices by the ending "_auto_destroyed_voice".
    if (ScriptServices* services = ScriptServices::InstalledOrNull()) services->MarkVoicesForFadeout();
    if (!CCommandMgr::Exists() || !CCommandMgr::GetInstance()._commands) return;
    // The command word is taken from the table, so the line built here stays in step with the name
    // the table uses. With fadeout_ms at 300 it reads as that word, `.*_auto_destroyed_voice` and
    // 300.
    const tstring& fadeout = CCommandMgr::GetInstance().Commands()->fadeout->_token_name;
    ParseHandler handler(fmt::format(L"{} {} {}", fadeout, L".*_auto_destroyed_voice", voices.fadeout_ms),
                         ParseType::other_source);
    ParseHandler::DispatchLineOnBaseParser(handler);
}

}  // namespace

CommandResult Execute_wait(const ParseInfo& info) {
    // The loading test comes first, so a line met while a save loads is reported as
    // failed_assumed_handled whatever the mode. Outside play mode a wait counts as done without
    // stopping anything.
    if (LoadingSave()) return CommandResult::failed_assumed_handled;
    if (!InPlayMode()) return CommandResult::success;
    Parser* parser = SourceParser(info);
    if (!TDL_CHECK_AS(parser != nullptr, "target_parser_p")) return CommandResult::failed;
    if (info.tokens.size() == 1) {
        // A bare `wait` puts the parser at PARSE_FIN, the one state from which
        // Execute_continueRead goes on to resume reading.
        return parser->setParserState(ParserState::PARSE_FIN) ? CommandResult::success : WaitRefused(info);
    }
    const std::optional<CommandResult> result = WaitForTarget(info, *parser);
    if (!result) return CommandResult::invalid_tokens;
    if (*result != CommandResult::success) return *result;
    LogOrPrint(fmt::format(L"wait for: {}", info.line), LOG_INFO);
    return CommandResult::success;
}

CommandResult Execute_continueRead(const ParseInfo& info) {
    if (!InPlayMode()) return CommandResult::play_mode_only;
    if (!CParserMgr::Exists() || !CParserMgr::GetInstance().HasMainParser() || !CoreHelper::SysVars_Exists()) {
        return CommandResult::failed;
    }
    SysVars& sys = CoreHelper::SysVars();
    // Runs ahead of the returns below, so the reading state is restored even by a continue that
    // only completes a text or is held back.
    if (sys.restoreReadOnContinue.getCurVal(true)) RunCommandHandler(&CommandTable::textReadNormal);
    Parser* current = CParserMgr::GetInstance().CurParser();
    if (!current) return CommandResult::failed;
    const std::optional<ScriptServices::TextArea> area = CurrentTextArea();

    // A text still being revealed is only completed by this continue.
    if (area && area->displaying) {
        if (ScriptServices* services = ScriptServices::InstalledOrNull()) services->FinishTextDisplay();
        return CommandResult::success;
    }
    if (current->getParserState() == ParserState::WAIT_MOVIEFIN_FREE) {
        LogOrPrint(tstring(L"UpdateKeyboard::END MOVIE"), LOG_INFO);
        // After this the parser is not at PARSE_FIN, so this continue ends the movie wait and
        // returns below without fading voices or running the rest of the line.
        std::ignore = current->setParserState(ParserState::PARSE_CONT);
    }
    // A fully transparent text box holds the continue back, unless the backlog is showing. With no
    // text area the test is passed over.
    if (!sys.backlog_showing.getCurVal(true) && area && area->alpha <= 0.0f) {
        LogOrPrint(fmt::format(L"(Execute_ContinueGame) main-textbox:'{}' currently transparent. preventing continue",
                               area->name),
                   LOG_WARNING);
        return CommandResult::failed_assumed_handled;
    }
    // Any other wait is left to whatever ends it; the continue then does nothing more and still
    // reports success.
    if (current->getParserState() != ParserState::PARSE_FIN) return CommandResult::success;

    const SysVars::VoicePlayConfig voices = sys.sysVoicePlayConfig.getCurVal(true);
    if (voices.method == 0) FadeOutVoices(voices);
    LogOrPrint(
        fmt::format(L"Execute_continueRead::TRIGGER READSCRIPT (parser idx: {})", current->run_info._stack_index),
        LOG_INFO);
    // Set before the trailing tokens are dispatched, so that a state their line sets is not
    // overwritten by this one.
    std::ignore = current->setParserState(ParserState::PARSE_CONT);
    if (info.tokens.size() > 1) {
        // The tokens after the command word form a line of their own, run on the base parser: for
        // `continueRead a b` that is the part from `a` on.
        ParseHandler handler = ParseHandler::PartOfLine(ParseHandler::JoinTokensFrom(info.tokens, 1),
                                                        ParseType::other_source, info.macro_room);
        handler.source_text = L"Execute_continueRead";
        ParseHandler::DispatchLineOnBaseParser(handler);
    }
    return CommandResult::success;
}

}  // namespace tdl::NCommands
