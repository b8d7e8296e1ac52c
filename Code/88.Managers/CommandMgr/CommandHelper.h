#pragma once

#include "80.Obj/00/NType.h"
#include "88.Managers/CommandMgr/CommandResult.h"
#include "89.Misc/HelperTokens.h"
#include "90.Utility/tstring.h"

namespace tdl {

struct ParseInfo;

// Runs the command of one line: the command named exactly by token 0, else the first
// prefix command that takes the line; a line no command takes is reported as unmatched
// (an error and 16, or a warning and 0 once `errorOnNoCommandMatch false` ran). An empty
// line answers 0.
CommandResult ExecuteParseInfo(ParseInfo& info);

// Option words of command arguments, in every language of the command file.
// The current-language text of an option; "unknown_option" (after a failed check) for a
// key the command file does not define.
tstring GetCmdOption(const tstring& key);
// Whether `text` is one of the option's texts; false for an unknown key.
bool isCmdOption(const tstring& text, const tstring& key);
// Whether token `index` exists and is one of the option's texts.
bool isTokenCmdOption(NHelper::TokenView tokens, int index, const tstring& key);

// The type keyword of an object kind in the current language; its built-in name when the
// command file gives it none.
tstring GetNTypeString(NType type);
// The kind a type keyword names (after expansion of quotes and {{...}}); undefined for none.
NType GetNTypeFromString(const tstring& text);
// The kind `keyword` names as it stands, in any language; undefined for none. Nothing in
// it is evaluated, so it is safe on a name that came out of a variable.
NType FindNTypeKeyword(const tstring& keyword);

}  // namespace tdl
