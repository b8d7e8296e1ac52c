#pragma once

#include "90.Utility/tstring.h"

namespace tdl {

class CommandTable;
class NCommand;

// The commands whose names the line syntax itself knows (lua, if, elseif, else, macro,
// commandMacro, the dialogue lines), looked up in the command table once per line. Without
// a command manager no text names any of them.
class SyntaxCommands {
public:
    SyntaxCommands();

    // Starts with the name of `lua`: such a line is kept as written.
    bool IsLuaLine(const tstring& text) const;
    // Its first word names `if` or `elseif`: its handler evaluates its own arguments.
    bool IsConditionLine(const tstring& text) const;
    // Its first word names `if`, `elseif` or `else`: the line is never split.
    bool IsConditionChainLine(const tstring& text) const;
    // Starts with the name of `macro` or `commandMacro`: macros never rewrite it.
    bool IsMacroDefinition(const tstring& text) const;
    // A command word that starts with the name of `macro` or `commandMacro`.
    bool IsMacroCommandWord(const tstring& word) const;

    const CommandTable* Table() const { return _table; }

    // The characters before the first blank; the whole text without one.
    static tstring FirstWord(const tstring& text);

private:
    // Names `if` or `elseif`; only with a command table.
    bool IsConditionWord(const tstring& word) const;
    // The current or the English name, also after a leading "~".
    static bool StartsWithCommand(const tstring& text, const NCommand& command);
    static bool StartsWithName(const tstring& text, const NCommand& command);

    const CommandTable* _table = nullptr;
};

}  // namespace tdl
