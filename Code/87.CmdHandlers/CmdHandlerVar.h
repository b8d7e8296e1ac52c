#pragma once

#include "88.Managers/CommandMgr/CommandResult.h"
#include "88.Managers/CommandMgr/ParseInfo.h"
#include "88.Managers/VarParserMgr/VNVar.h"

// The handlers of the variable and condition commands.
namespace tdl::NCommands {

// ---- assignment (CmdHandlerVar.cpp)

// Reads the line as `name = expression`, `name[key] = expression` or with a compound
// operator (+= -= *= /= %=) and stores the value in the table that holds `range`: the
// source parser's own table for TEMP_LOCAL, the user variables for every other range.
// Refuses a change of range and, for `=`, a change of type (numbers may mix).
CommandResult ExecuteVarSet(const ParseInfo& source, VNVarRange range);

CommandResult Execute_var(const ParseInfo& source);
CommandResult Execute_temp_globalvar(const ParseInfo& source);
CommandResult Execute_datavar(const ParseInfo& source);
CommandResult Execute_globalvar(const ParseInfo& source);
// Only for a variable that already exists with the range SYSTEM.
CommandResult Execute_systemvar(const ParseInfo& source);

// ---- conditions and loops (CmdHandlerVar_cond.cpp)

// `if <condition> <command...> [else <command...>]`. The chain of if, elseif and else
// lines is carried by the results: 2 a branch has run (closed), 3 none has run yet (open).
CommandResult Execute_if(const ParseInfo& source);
CommandResult Execute_velseif(const ParseInfo& source);
CommandResult Execute_else(const ParseInfo& source);
// `forRun <first> <last> <template...>`: the template once per number, "{}" standing for it.
CommandResult Execute_forRun(const ParseInfo& source);

// ---- variable tweens (CmdHandlerVar_change.cpp)

// `varChange <name> <value> [<duration>] ... [a<n>]`: moves a number variable towards the
// value over the duration (milliseconds, or "<speed>ups"), eased by method n; `varChange2`
// moves it by the value instead.
CommandResult Execute_varChange(const ParseInfo& source);

// ---- whole variables (CmdHandlerVar_tables.cpp)

// `eraseVars a, b, c`; `eraseVars2` takes patterns that must match whole names.
CommandResult Execute_eraseVars(const ParseInfo& source);
// `clearVars [level]`: empties the variable tables; levels 1 and 2 also delete the save data.
CommandResult Execute_clearVars(const ParseInfo& source);
CommandResult Execute_clearVarContents(const ParseInfo& source);
CommandResult Execute_saveGlobalVars(const ParseInfo& source);
CommandResult Execute_saveSystemVars(const ParseInfo& source);

// Removes every file below the write directory's SaveData/; false when any could not be
// removed (each failure logged; the others are still removed).
bool DeleteAllSaveDataFiles();

// ---- watching (CmdHandlerVar_checker.cpp)

// `varChecker <name> <expression> <command...>`: a checker object that runs the command,
// "{}" standing for the value's text, whenever that text changes; replaces a checker of
// the same name.
CommandResult Execute_varChecker(const ParseInfo& source);

}  // namespace tdl::NCommands
