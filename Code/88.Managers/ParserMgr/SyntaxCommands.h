#pragma once

#include <cstddef>
#include <string_view>

#include "90.Utility/tstring.h"

namespace tdl {

class CommandTable;
class NCommand;

// The commands whose names the line syntax itself knows (lua, if, elseif, else, macro,
// commandMacro, the assignments, the commands that keep a command line as written, the
// dialogue lines), looked up in the command table once per line. Without a command manager no
// text names any of them. One object serves one line: the command table does not change while
// a line is read.
class SyntaxCommands {
public:
    // The token at which `event` and `soundChecker` find the command line they keep to run
    // later as the script wrote it, {{...}} groups counting as one token (CommandAsWritten).
    static constexpr int kEventCommandToken = 3;
    static constexpr int kSoundCheckerCommandToken = 4;

    SyntaxCommands();

    // Starts with the name of `lua`: such a line is kept as written.
    bool IsLuaLine(std::wstring_view text) const;
    // Its first word names `if` or `elseif`: its handler evaluates its own arguments.
    bool IsConditionLine(std::wstring_view text) const;
    // Its first word names `if`, `elseif` or `else`: the line is never split.
    bool IsConditionChainLine(std::wstring_view text) const;
    // Names an assignment (var, datavar, globalvar, systemvar, temp_globalvar): its handler
    // works out the groups of its sides itself, so the line leaves them as written.
    bool IsAssignmentWord(const tstring& word) const;
    // Where the command line that `command` keeps as written starts in it (`event`,
    // `soundChecker`): the line expands the text before it only, the kept line working out
    // its groups when it runs. npos for any other command.
    std::size_t KeptLineStart(std::wstring_view command) const;
    // Starts with the name of `macro` or `commandMacro`: macros never rewrite it.
    bool IsMacroDefinition(std::wstring_view text) const;
    // Lua code or a macro's definition: the line macros leave it as it is written.
    bool IsLeftAsWritten(std::wstring_view text) const { return IsLuaLine(text) || IsMacroDefinition(text); }
    // A command word that starts with the name of `macro` or `commandMacro`.
    bool IsMacroCommandWord(std::wstring_view word) const;

    const CommandTable* Table() const { return _table; }

    // The characters before the first blank; the whole text without one.
    static tstring FirstWord(std::wstring_view text);
    static std::wstring_view FirstWordView(std::wstring_view text);

private:
    // Names `if` or `elseif`; only with a command table.
    bool IsConditionWord(const tstring& word) const;
    // The current or the English name, also after a leading "~".
    static bool StartsWithCommand(std::wstring_view text, const NCommand& command);
    static bool StartsWithName(std::wstring_view text, const NCommand& command);

    const CommandTable* _table = nullptr;
    // The last first word IsConditionChainLine judged and its answer: a line asks about
    // the same word when it is split and again for its command.
    mutable tstring _chainWord;
    mutable bool _chainAnswer = false;
    mutable bool _chainJudged = false;
};

}  // namespace tdl
