#pragma once

#include <optional>

#include "80.Obj/Text/Textbox/TextboxSettings.h"
#include "88.Managers/CommandMgr/CommandResult.h"
#include "88.Managers/CommandMgr/ParseInfo.h"
#include "88.Managers/ParserMgr/ScriptServices.h"
#include "90.Utility/tstring.h"

// The handlers of dialogue lines and of the text, text box, reading-mode and backlog commands.
namespace tdl::NCommands {

// ---- dialogue lines (CmdHandlerText_line.cpp)

// A script text with its expressions expanded and its escapes applied, and whether it asked
// not to wait (\c) or to wait (\w).
struct DialogueText {
    tstring text;
    bool no_wait = false;
    bool force_wait = false;
};
DialogueText PrepareDialogueText(const tstring& text);

// Shows a dialogue line (new, or continuing the text shown) in the named box or, without a
// name, the current text area; logs it to the backlog and decides whether the parser waits
// for the reader. 18 when the text overflowed and the same line must run again.
CommandResult Handle_line(const tstring& textboxName, const ParseInfo& info, bool is_new_line,
                          const std::optional<TableTextInfo>& tableRow);
CommandResult Execute_line(const ParseInfo& info);
CommandResult Execute_lineCont(const ParseInfo& info);

// In the text-collection run mode: the text goes to the host's transcript.
void AppendTranscriptInTextCollection(const tstring& text, bool isNewLine);
// Logs shown text to the backlog: whether it took it; none without a backlog.
std::optional<bool> PushToBacklog(const tstring& text, bool isNewLine);

// The current text area as the continue step sees it, and the end of its display.
std::optional<ScriptServices::TextArea> CurrentTextArea();
void FinishCurrentTextDisplay();

// ---- text objects (CmdHandlerText_box.cpp)

// `text <name> <x> <y> <r> <font> <size> [<line size>] [vertical|horizontal]
// [left|middle|right] [<letter limit>] [<camera>] <text> [inBacklog]`.
CommandResult Execute_text(const ParseInfo& info);
// `textbox <name> <x> <y> <r> <width> <height> <font> <size> [ignoreOverflow] [<camera>] [<text>]`.
CommandResult Execute_textbox(const ParseInfo& info);
// `textboxSkin [<box pattern>] <image> <x> <y> [<x %> [<y %>]]`.
CommandResult Execute_textboxSkin(const ParseInfo& info);
CommandResult Execute_useTextbox(const ParseInfo& info);

// ---- text tables (CmdHandlerText_table.cpp)

// `textTableLoad <table> <next row>` under Scripts/.
CommandResult Execute_textTableLoad(const ParseInfo& info);
// `textTableColumn <column>`: the boxes showing table rows show them again in the column.
CommandResult Execute_textTableColumn(const ParseInfo& info);
// `textTableLine [<box>] <table> [<row>]` and its continuation: a row shown as a dialogue
// line; without a row the table's next one.
CommandResult Execute_textTableLine(const ParseInfo& info);
CommandResult Execute_textTableLineCont(const ParseInfo& info);

// ---- reading modes and reveal (CmdHandlerText_read.cpp)

CommandResult Execute_restoreReadOnContinue(const ParseInfo& info);
CommandResult Execute_textAutoNewline(const ParseInfo& info);
CommandResult Execute_textAutoWait(const ParseInfo& info);
CommandResult Execute_textOverflowAutoWait(const ParseInfo& info);
CommandResult Execute_textReadAuto(const ParseInfo& info);
CommandResult Execute_textReadNormal(const ParseInfo& info);
CommandResult Execute_textReadNormalForce(const ParseInfo& info);
CommandResult Execute_textReadSkip(const ParseInfo& info);
CommandResult Execute_textReadVersion(const ParseInfo& info);
CommandResult Execute_textSkipMode(const ParseInfo& info);
CommandResult Execute_textSpeed(const ParseInfo& info);
CommandResult Execute_textReadAlpha(const ParseInfo& info);
CommandResult Execute_textRepeat(const ParseInfo& info);
CommandResult Execute_textRedisplay(const ParseInfo& info);
CommandResult Execute_textPop(const ParseInfo& info);
CommandResult Execute_textClear(const ParseInfo& info);

// ---- the backlog (CmdHandlerText_backlog.cpp)

CommandResult Execute_backlogAddLineCont(const ParseInfo& info);
CommandResult Execute_backlogAddLines(const ParseInfo& info);
// `backlogConfig <text box>`: the box becomes the backlog's and its view is built.
CommandResult Execute_backlogConfig(const ParseInfo& info);
CommandResult Execute_backlogCurSpeaker(const ParseInfo& info);
CommandResult Execute_backlogNewPagePrefix(const ParseInfo& info);
CommandResult Execute_backlogReset(const ParseInfo& info);
CommandResult Execute_backlogVoiceOffset(const ParseInfo& info);
CommandResult Execute_backlogVoiceOverwrite(const ParseInfo& info);
// Only while the backlog is open; down past the end closes it.
CommandResult Execute_backlog_scroll(const ParseInfo& info);

}  // namespace tdl::NCommands
