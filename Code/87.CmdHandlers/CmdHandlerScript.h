#pragma once

#include <cstdint>
#include <vector>

#include "88.Managers/CommandMgr/CommandResult.h"
#include "88.Managers/CommandMgr/ParseInfo.h"
#include "88.Managers/ParserMgr/Parser/ScriptType.h"
#include "88.Managers/ResourceMgrs/00/NFilepath.h"
#include "90.Utility/tstring.h"

namespace tdl {
class Parser;
}

// The handlers of the script-control commands.
namespace tdl::NCommands {

// ---- markers: the reader and the line execution act on these lines themselves

// `/*` opens a block comment: the lines up to one ending in "*/" are skipped.
CommandResult Execute_blockCommentStart(const ParseInfo& info);
// `{` and `}`: 0 for a line of a running parser, 15 for one without a source parser.
CommandResult Execute_blockOpen(const ParseInfo& info);
CommandResult Execute_blockClose(const ParseInfo& info);
// `bookmark <name> [variables...]`: a jump target; does nothing when read.
CommandResult Execute_bookmark(const ParseInfo& info);

// ---- starting scripts

// Loads a script into a new parser of `script_type`, pushes it and reads its first pass.
// Forms: `<path> [bookmark [values...]]`, `current [bookmark ...]` (the source parser's
// script), `<custom id> <path> [bookmark ...]`. A started script of type 1 or 2 is a branch:
// its source waits until it has finished. Outside play mode it is read to its end at once.
CommandResult Handle_script(const ParseInfo& info, ScriptType script_type);
// A script start whose fields are final: nothing in them is expanded or split again.
struct ScriptStart {
    tstring customId;  // empty: made from the path, the bookmark and the values
    NFilepath path;
    tstring bookmark;
    std::vector<tstring> args;
};
struct ScriptStarted {
    CommandResult result = CommandResult::failed;
    std::int32_t unique_id = -1;  // the new parser's; -1 when none was made
};
// The start of Handle_script once its tokens are read, on behalf of `src`.
ScriptStarted StartScript(const ParseInfo& info, Parser& src, ScriptType script_type, const ScriptStart& start);
CommandResult Execute_script(const ParseInfo& info);
CommandResult Execute_baseScript(const ParseInfo& info);
CommandResult Execute_parallel_script(const ParseInfo& info);
// As `script`, unless a parser already runs the file written as token 1 (7).
CommandResult Execute_unique_script(const ParseInfo& info);
// A Lua file, or inline Lua code; with the sync mark the parser waits for the code's end.
CommandResult Execute_lua(const ParseInfo& info);

// ---- steering the stack

CommandResult Execute_script_fin(const ParseInfo& info);
CommandResult Execute_script_fin_return_to_main(const ParseInfo& info);
CommandResult Execute_pauseLowerScripts(const ParseInfo& info);
CommandResult Execute_scriptPrevent(const ParseInfo& info);
CommandResult Execute_scriptAllow(const ParseInfo& info);
CommandResult Execute_scriptAllowAll(const ParseInfo& info);
CommandResult Execute_checkScriptIndex(const ParseInfo& info);
CommandResult Execute_scriptReadType(const ParseInfo& info);

// ---- waits and the continue step

CommandResult Execute_wait(const ParseInfo& info);
CommandResult Execute_continueRead(const ParseInfo& info);

// ---- macros, keys and screen spaces

CommandResult Execute_macro(const ParseInfo& info);
CommandResult Execute_stringMacro(const ParseInfo& info);
CommandResult Execute_commandMacro(const ParseInfo& info);
CommandResult Execute_macroApply(const ParseInfo& info);
CommandResult Execute_keyDown(const ParseInfo& info);
CommandResult Execute_keyPress(const ParseInfo& info);
CommandResult Execute_keyUp(const ParseInfo& info);
CommandResult Execute_keyTriggerReset(const ParseInfo& info);
CommandResult Execute_keyTriggersActive(const ParseInfo& info);
CommandResult Execute_inputLock(const ParseInfo& info);
CommandResult Execute_screenSpaceStart(const ParseInfo& info);
CommandResult Execute_screenSpaceOverwrite(const ParseInfo& info);
CommandResult Execute_screenSpaceFin(const ParseInfo& info);

// ---- jumps

// To a bookmark of the parser's own script, or to another script (a target containing
// ".txt", or `current`), with values for the bookmark's variables.
CommandResult Execute_jump(const ParseInfo& info);
// As `jump` for the main parser; every other parser and screen space ends.
CommandResult Execute_finaljump(const ParseInfo& info);
// Moves the parser at a stack index.
CommandResult Execute_srcScriptJump(const ParseInfo& info);

}  // namespace tdl::NCommands
