#pragma once

#include <memory>
#include <unordered_set>

#include "00.Core/EventKind.h"
#include "88.Managers/CommandMgr/CommandResult.h"
#include "88.Managers/CommandMgr/ParseInfo.h"
#include "90.Utility/tstring.h"

namespace tdl {
class CommandTable;
class NCommand;
class Parser;
}  // namespace tdl

// What the script-control handlers share.
namespace tdl::NCommands::ScriptShared {

// The parser whose line this is; null when it is not on the stack.
Parser* SourceParser(const ParseInfo& info);
// A text argument unquoted and with its {{...}} expanded.
tstring EvalText(const tstring& arg);
bool InPlayMode();
// While a save slot is being loaded nothing may move a parser.
bool LoadingSave();
// The integer part of a number text ("500.9" gives 500); 0 when it is none.
int LeadingInteger(const tstring& text);
// The line's tokens from `start` on as the script wrote them, joined with blanks: a command
// line kept to run later, whose {{...}} groups (a group with blanks counting as one token)
// are read when it runs, with the values of then.
tstring CommandAsWritten(const ParseInfo& info, int start);
// Where the line being executed stands, for the created_at of what a command defines.
tstring LocationText();
// " ('/scripts/main.txt' line 3)": the script and line of the parser the line runs for, to
// end a message with; empty for a line that runs for no parser.
tstring LinePlace(const ParseInfo& info);
// Runs the handler of a command of the table with an empty line, as another command's
// side effect; nothing without a command table.
void RunCommandHandler(std::shared_ptr<NCommand> CommandTable::*command);

// After the top screen space changed: every held key counts as released and the queued
// event functions go, but those of memory accounting and of the kinds in `keep`.
void ScreenSpaceChanged(const std::unordered_set<EventKind>& keep);

// The Lua state's file and code runs; without a Lua state they fail with an error. `written`
// is the code as the line wrote it, which an error names.
bool LuaLoadFile(const tstring& path, int parser_id);
bool LuaLoad(int parser_id, const tstring& code, const tstring& written);

}  // namespace tdl::NCommands::ScriptShared
