/*
 * Runs the backlog commands, which either act on the backlog object of the story state or push a
 * new value of a system variable. Handlers that change the logged lines test in a fixed order: the
 * backlog must exist, play mode must be on, and then the argument must fit, so the result code
 * names the first condition that failed. Handlers that only record a setting need no backlog and
 * can run before one is configured. Configuring ties the two sides together: it gives the backlog
 * a text box, builds the view and may change the current text area.
 */
#include "00.Core/CoreHelper.h"
#include "00.Core/HostApp.h"
#include "00.Core/VNState/Entities.h"
#include "00.Core/VNState/SysVars.h"
#include "80.Obj/Text/Backlog/NBacklog.h"
#include "80.Obj/Text/Textbox/NTextbox.h"
#include "87.CmdHandlers/CmdHandlerScript_shared.h"
#include "87.CmdHandlers/CmdHandlerText.h"
#include "87.CmdHandlers/CmdHandlerText_shared.h"
#include "88.Managers/ObjMgr/ObjHelper.h"
#include "89.Misc/HelperTokens.h"
#include "89.Misc/HelperUtf8.h"
#include "90.Utility/Check/FailedCheck.h"

namespace tdl::NCommands {

namespace {

using namespace TextShared;
using ScriptShared::EvalText;
using ScriptShared::InPlayMode;

constexpr int kValueToken = 1;

// The backlog of the story state; null after the failed check.
NBacklog* Backlog() {
    // Only borrowed: the entities keep ownership, so the pointer is fetched anew by each command
    // and not stored.
    NBacklog* backlog = CoreHelper::Entities().pBacklog.get();
    TDL_CHECK_AS_IN(backlog != nullptr, "CoreHelper::Entities().pBacklog", "Backlog");
    return backlog;
}

}  // namespace

CommandResult Execute_backlogAddLineCont(const ParseInfo& info) {
    NBacklog* backlog = Backlog();
    if (!backlog) return CommandResult::failed;
    if (!InPlayMode()) return CommandResult::play_mode_only;
    if (!NHelper::checkTokensAreQuoted(info.tokens, {kValueToken})) return CommandResult::invalid_tokens;
    // The false marks the text as a continuation, the same flag that Handle_line passes for a line
    // that adds to the shown text.
    backlog->pushNewLine(EvalText(info.tokens[kValueToken]), false);
    return CommandResult::success;
}

CommandResult Execute_backlogAddLines(const ParseInfo& info) {
    NBacklog* backlog = Backlog();
    if (!backlog) return CommandResult::failed;
    if (!InPlayMode()) return CommandResult::play_mode_only;
    if (!NHelper::checkTokensAreBools(info.tokens, {kValueToken})) return CommandResult::invalid_tokens;
    backlog->add_lines = TrueAt(info, kValueToken);
    return CommandResult::success;
}

CommandResult Execute_backlogConfig(const ParseInfo& info) {
    NBacklog* backlog = Backlog();
    if (!backlog) return CommandResult::failed;
    const tstring name = EvalText(info.tokens[kValueToken]);
    const auto textbox = std::dynamic_pointer_cast<NTextbox>(
        searchObjWithName(name, {NType::textbox, NType::sysBacklogTextbox}, true).foundEntity);
    // The cast gives null both for a name that was not found and for an object that is no text
    // box. A box without a font is turned away here too, before the backlog is touched.
    if (!textbox || !textbox->GetState().face_style.getFont()) return CommandResult::failed_assumed_handled;
    if (!backlog->SetTextbox(textbox)) return CommandResult::failed;
    SysVars& sys = CoreHelper::SysVars();
    // The view is built only after the box was accepted, and the current text area below is
    // changed only when both steps worked.
    if (!backlog->BuildView(UIBasicRes::CopyWithFallbacks(sys.resources.getCurVal(true)))) {
        return CommandResult::failed;
    }
    // Dialogue no longer goes into the backlog's box.
    if (sys.GetCurUseTextareaName() == name) sys.curUseTextareaName.pushCurVal().clear();
    return CommandResult::success;
}

CommandResult Execute_backlogCurSpeaker(const ParseInfo& info) {
    const tstring speaker = EvalText(info.tokens[kValueToken]);
    CoreHelper::SysVars().backlog_current_speaker.pushCurVal() = speaker;
    // The host hears of the speaker through the same call that Handle_line uses for the text of a
    // line, and it takes UTF-8.
    if (CoreHelper::App()) CoreHelper::App()->NotifyDialogue(NHelper::wideToUtf8(speaker));
    return CommandResult::success;
}

CommandResult Execute_backlogNewPagePrefix(const ParseInfo& info) {
    CoreHelper::SysVars().backlog_new_page_prefix.pushCurVal() = EvalText(info.tokens[kValueToken]);
    return CommandResult::success;
}

CommandResult Execute_backlogReset(const ParseInfo& /*info*/) {
    NBacklog* backlog = Backlog();
    if (!backlog) return CommandResult::failed;
    if (!InPlayMode()) return CommandResult::play_mode_only;
    backlog->ClearLines();
    return CommandResult::success;
}

CommandResult Execute_backlogVoiceOffset(const ParseInfo& info) {
    // Both offsets are checked before either is read, so the pair is never half changed.
    if (!NHelper::checkTokensAreNumbers(info.tokens, {kValueToken, kValueToken + 1})) {
        return CommandResult::invalid_tokens;
    }
    CoreHelper::SysVars().backlog_voice_button_offset.pushCurVal() = {IntAt(info, kValueToken),
                                                                      IntAt(info, kValueToken + 1)};
    return CommandResult::success;
}

CommandResult Execute_backlogVoiceOverwrite(const ParseInfo& info) {
    if (!NHelper::checkTokensAreBools(info.tokens, {kValueToken})) return CommandResult::invalid_tokens;
    CoreHelper::SysVars().backlog_overwrite_playing_voices.pushCurVal() = TrueAt(info, kValueToken);
    return CommandResult::success;
}

CommandResult Execute_backlog_scroll(const ParseInfo& info) {
    // Tested before the argument: while the backlog is closed even a malformed scroll command
    // gives the handled failure, not invalid_tokens.
    if (!CoreHelper::SysVars().backlog_showing.getCurVal(true)) return CommandResult::failed_assumed_handled;
    if (!NHelper::checkTokensAreNumbers(info.tokens, {kValueToken})) return CommandResult::invalid_tokens;
    NBacklog* backlog = Backlog();
    if (!backlog) return CommandResult::failed;
    backlog->scrollBacklog(IntAt(info, kValueToken), true);
    return CommandResult::success;
}

}  // namespace tdl::NCommands
