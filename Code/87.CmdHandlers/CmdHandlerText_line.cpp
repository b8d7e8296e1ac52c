/*
 * Shows dialogue lines and decides what the parser does after each. A raw line loses its marker,
 * has its leading dots turned into line feeds, is expanded and unescaped, and is then laid out in
 * the box; what the box gained goes to the backlog or, without one, to the transcript. Text that
 * did not fit stays in the box's settings, and the retry result makes the same script line run
 * again to show it. Waiting is expressed by setting the parser's state, so it does nothing when
 * there is no parser.
 */
#include <algorithm>

#include "00.Core/CoreHelper.h"
#include "00.Core/HostApp.h"
#include "00.Core/VNState/Entities.h"
#include "00.Core/VNState/SysVars.h"
#include "80.Obj/Text/Backlog/NBacklog.h"
#include "80.Obj/Text/Textbox/NTextbox.h"
#include "81.Components/Colour/CColour.h"
#include "87.CmdHandlers/CmdHandlerText.h"
#include "88.Managers/GameStateMgr/GameStateMgr.h"
#include "88.Managers/ObjMgr/ObjHelper.h"
#include "88.Managers/ParserMgr/Parser/Parser.h"
#include "88.Managers/ParserMgr/ParserMgr.h"
#include "88.Managers/VarParserMgr/VarParserMgr.h"
#include "89.Misc/HelperRegex.h"
#include "89.Misc/HelperText.h"
#include "89.Misc/HelperUtf8.h"
#include "90.Utility/Check/FailedCheck.h"
#include "90.Utility/Foundation/WideFormat.h"
#include "90.Utility/Log/Log.h"

namespace tdl::NCommands {

namespace {

constexpr int kBlankLineWaitDistance = 2;

// Null when there is no parser manager or no main parser; callers have to test for it.
Parser* CurrentParser() {
    const bool any = CParserMgr::Exists() && CParserMgr::GetInstance().HasMainParser();
    return any ? CParserMgr::GetInstance().CurParser() : nullptr;
}

// The parser waits for the reader; with automatic rollback points on text waits, one is added.
void WaitForReader(Parser* parser) {
    if (!parser) return;
    std::ignore = parser->setParserState(ParserState::PARSE_FIN);
    if (CoreHelper::SysVars().rollbackPointAutoAddMethod.getCurVal(true) == RollbackPointAutoAdd::on_text_wait &&
        CGameStateMgr::Exists()) {
        CGameStateMgr::GetInstance().AddRollbackPoint();
    }
}

std::shared_ptr<NTextbox> FindTextbox(const tstring& name) {
    // An empty name means the current text area, which is how ordinary lines call it. A named
    // search takes text boxes and text objects but not the backlog's box.
    if (name.empty()) return CoreHelper::SysVars().GetCurUseTextarea();
    return std::dynamic_pointer_cast<NTextbox>(
        searchObjWithName(name, {NType::textbox, NType::text}, true).foundEntity);
}

// A blank script line: under the blank-line wait method a run of blank lines waits once.
void BlankLine(Parser* parser) {
    SysVars& sys = CoreHelper::SysVars();
    if (!parser || sys.textAutoWait.getCurVal(true) != TextAutoWaitMethod::blank_line) return;
    const std::int32_t readLine = parser->run_info.readlineno;
    auto& lastTried = parser->run_info.last_line_tried_blank_autowait;
    if (readLine >= lastTried.getCurVal(true) + kBlankLineWaitDistance) WaitForReader(parser);
    // Moves on even when nothing waited; otherwise the third blank line of a run would count as
    // two away from the first and wait again.
    lastTried.pushCurVal() = readLine;
}

// Each leading dot stands for one empty line.
tstring DotsToLineFeeds(const tstring& raw) {
    // The min covers a line made of dots only, where the search finds nothing: "..." becomes three
    // line feeds and an empty rest, "..Hi" two line feeds and "Hi".
    const std::size_t dots = std::min(raw.find_first_not_of(L'.'), raw.size());
    return tstring(dots, L'\n') + raw.substr(dots);
}

tstring ApplyStringMacros(tstring text) {
    // Each macro works on the result of the ones before it, so their order matters. One that gives
    // no result leaves the text as it is.
    for (const auto& [pattern, macro] : CoreHelper::SysVars().stringMacros.getCurVal(true)) {
        if (const std::optional<tstring> replaced = NHelper::applyMacro(text, pattern, macro.result)) {
            if (*replaced != text) text = *replaced;
        }
    }
    return text;
}

}  // namespace

DialogueText PrepareDialogueText(const tstring& text) {
    // Expressions are expanded before the escapes are read, so an escape inside a variable's value
    // works too.
    const tstring expanded = CVarParserMgr::Exists() ? CVarParserMgr::GetInstance().EvalText(text) : text;
    DialogueText out;
    for (std::size_t i = 0; i < expanded.size(); ++i) {
        const wchar_t c = expanded[i];
        if (c == L'\r') continue;
        if (c != L'\\') {
            out.text.push_back(c);
            continue;
        }
        // A backslash at the very end has nothing to escape and is dropped.
        if (++i >= expanded.size()) break;
        switch (expanded[i]) {
            case L'c': out.no_wait = true; break;
            case L'w': out.force_wait = true; break;
            case L'n': out.text.push_back(L'\n'); break;
            case L'\\': out.text.push_back(L'\\'); break;
            // The layout shows an escaped angle bracket as written.
            case L'<':
            case L'>':
                out.text.push_back(L'\\');
                out.text.push_back(expanded[i]);
                break;
            case L'\r': break;
            // An unknown escape disappears together with its letter.
            default: break;
        }
    }
    // Macros run last, so their patterns see real line feeds and no wait escapes.
    Parser* parser = CurrentParser();
    if (parser && parser->run_info.using_macros.getCurVal(true)) out.text = ApplyStringMacros(std::move(out.text));
    return out;
}

void AppendTranscriptInTextCollection(const tstring& text, bool isNewLine) {
    if (CoreHelper::CoreVars().runMode == RunMode::text_collection && CoreHelper::App()) {
        CoreHelper::App()->AppendTranscript(text, isNewLine);
    }
}

std::optional<bool> PushToBacklog(const tstring& text, bool isNewLine) {
    const auto& backlog = CoreHelper::Entities().pBacklog;
    if (!backlog) return std::nullopt;
    return backlog->pushNewLine(text, isNewLine);
}

CommandResult Handle_line(const tstring& textboxName, const ParseInfo& info, bool is_new_line,
                          const std::optional<TableTextInfo>& tableRow) {
    SysVars& sys = CoreHelper::SysVars();
    const std::shared_ptr<NTextbox> box = FindTextbox(textboxName);
    if (!box) {
        LogOrPrint(fmt::format(L"no textbox exists with name: '{}'. cannot display line (curUseTextbox: '{}')",
                               textboxName, sys.GetCurUseTextareaName()),
                   LOG_ERROR);
        return CommandResult::failed;
    }
    sTextbox& state = box->GetState(NStateGetMethod::PUSH);
    if (!is_new_line && box->getNType() == NType::text) {
        LogOrPrint(fmt::format(L"'text' objs cannot continue text. name: '{}'", box->getName()), LOG_ERROR);
        return CommandResult::failed;
    }
    // The table entries must describe all the text in the box, because a change of column shows
    // those rows again; a regular line added to them would not be among them.
    if (!is_new_line && !tableRow && !state.settings.table_text_infos.empty()) {
        LogOrPrint(fmt::format(L"cannot continue a regular scenario line from a textbox using a text table line. "
                               L"name: '{}'",
                               box->getName()),
                   LOG_ERROR);
        return CommandResult::failed;
    }
    // A new line has one marker character before its text and a continuation two. A line no longer
    // than its marker gives an empty text.
    const std::size_t prefix = is_new_line ? 1 : 2;
    tstring text = info.line.size() > prefix ? info.line.substr(prefix) : tstring();
    Parser* parser = CurrentParser();
    // A table row skips the blank-line handling, so an empty cell is still shown as a line and
    // does not count as a blank script line.
    if (!tableRow) {
        if (parser) parser->parsing_scenario.pushCurVal() = true;
        if (NHelper::trim(text).empty()) {
            BlankLine(parser);
            return CommandResult::success;
        }
    }
    text = DotsToLineFeeds(text);
    bool newText = is_new_line;
    // Text left over from an overflow replaces the script's own text and starts afresh. This is
    // the second pass over a line that returned retry. The leftover is cleared here, so that only
    // a new overflow can fill it again.
    if (!state.settings.text_overflow_next.empty()) {
        text = state.settings.text_overflow_next;
        state.settings.text_overflow_next.clear();
        newText = true;
    } else if (!is_new_line && sys.textAutoNewline.getCurVal(true)) {
        text = L"\n" + text;
    }
    const DialogueText prepared = PrepareDialogueText(text);
    // Continuing an empty box is the same as starting a new text, for the backlog and the table
    // entries too.
    newText = newText || state.laid_out_text.empty();
    // The backlog lays the line out in its own box, as it was written: not in this box's
    // lines or columns, nor in a vertical box's presentation forms.
    const tstring prevText = state.WrittenText();
    if (!box->SetText(prepared.text, newText, true, info.line_already_read)) return CommandResult::failed;

    sTextbox& shown = box->GetState();
    if (tableRow) {
        // The list mirrors the text in the box: a new row replaces it, a continued row is
        // appended, and a regular line empties it.
        if (newText) shown.settings.table_text_infos.clear();
        shown.settings.table_text_infos.push_back(*tableRow);
    } else {
        shown.settings.table_text_infos.clear();
    }
    tstring backlogText = shown.WrittenText();
    if (!newText) {
        // The box returns its whole text, but only the added part may be logged, or earlier text
        // would appear twice. With "Hello" before and "Hello there" now, " there" is logged.
        // Cutting by length is valid only while the old text is still the beginning of the new
        // one.
        if (!NHelper::strContainsStrAtStart(backlogText, prevText)) {
            TDL_CHECK_AS_IN(false, "NHelper::strContainsStrAtStart(newText, prevText)", "Handle_line");
            LogOrPrint(fmt::format(L"newText: '{}' prevText: '{}'", backlogText, prevText), LOG_INFO);
            return CommandResult::failed;
        }
        backlogText = backlogText.substr(prevText.size());
    }
    const std::optional<bool> pushed = PushToBacklog(backlogText, newText);
    if (!pushed) AppendTranscriptInTextCollection(backlogText, newText);
    if (CoreHelper::App()) CoreHelper::App()->NotifyDialogue(NHelper::wideToUtf8(prepared.text));

    // The line is on the screen whether or not the backlog took it (it logged why not), so it
    // waits for the reader as any other: a refused entry must not let one click read on
    // through the lines after it.
    const TextAutoWaitMethod method = sys.textAutoWait.getCurVal(true);
    // A \w wins over a \c in the same line. Without either, only the every_line method waits here;
    // under blank_line the wait comes from BlankLine.
    if (prepared.force_wait || (!prepared.no_wait && method == TextAutoWaitMethod::every_line)) WaitForReader(parser);
    // Comes before the backlog's answer is returned, so a refused entry does not stop the rest of
    // the line from being shown. It sets the state directly and adds no rollback point of its own.
    if (sys.textOverflowAutoWait.getCurVal(true) && !box->GetState().settings.text_overflow_next.empty()) {
        if (parser) std::ignore = parser->setParserState(ParserState::PARSE_FIN);
        return CommandResult::retry;
    }
    // No backlog counts as success; only a refusal is reported as a failure.
    return pushed.value_or(true) ? CommandResult::success : CommandResult::failed;
}

CommandResult Execute_line(const ParseInfo& info) { return Handle_line(tstring(), info, true, std::nullopt); }

CommandResult Execute_lineCont(const ParseInfo& info) { return Handle_line(tstring(), info, false, std::nullopt); }

std::optional<ScriptServices::TextArea> CurrentTextArea() {
    // Can be asked before the system variables exist, so that is tested first, as in
    // FinishCurrentTextDisplay.
    if (!CoreHelper::SysVars_Exists()) return std::nullopt;
    const std::shared_ptr<NTextbox> box = CoreHelper::SysVars().GetCurUseTextarea();
    if (!box) return std::nullopt;
    const float alpha = box->GetState().GetComponent<CColour>().GetColourWorld().a;
    return ScriptServices::TextArea{box->getName(), box->IsDisplayingText(), alpha};
}

void FinishCurrentTextDisplay() {
    if (!CoreHelper::SysVars_Exists()) return;
    if (const std::shared_ptr<NTextbox> box = CoreHelper::SysVars().GetCurUseTextarea()) box->FinishTextDisplay();
}

}  // namespace tdl::NCommands
