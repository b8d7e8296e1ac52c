#pragma once

#include <functional>
#include <optional>
#include <utility>

#include "88.Managers/VarParserMgr/Token.h"
#include "89.Misc/HelperTokens.h"
#include "90.Utility/tstring.h"

namespace tdl {

// What the scene objects and their components ask of the script layer above them: running
// an object's command line, evaluating its expression, and which parsers there are. The
// parser manager and the variable parser manager install their parts when they are built;
// the parts look up whichever manager exists at the time of the call. A part left empty
// answers as an engine without a script layer would: no line runs, an expression has no
// value, there is no script location and no parser.
struct ObjectScriptHooks {
    // Runs the command `line` of the object named `source` for the parser with `parserId`:
    // after the frame in play mode, at once otherwise.
    std::function<void(int parserId, const tstring& source, const tstring& line)> dispatchLine;
    // As dispatchLine, at once in every mode.
    std::function<void(int parserId, const tstring& source, const tstring& line)> runLineNow;
    // As dispatchLine, for the base parser.
    std::function<void(const tstring& source, const tstring& line)> dispatchLineOnBaseParser;
    // The number an expression evaluates to, and true when the evaluation failed (logged).
    std::function<std::pair<double, bool>(const tstring& expression)> evalToNumber;
    // The value of an expression as text.
    std::function<tstring(const tstring& expression)> evalToString;
    // A command text with its bracketed expressions expanded and its top-level parenthesised
    // groups evaluated, quotes removed.
    std::function<tstring(const tstring& text)> evalTextWithParentheses;
    // Whether token `index` exists and is one of the texts of the command option `key`.
    std::function<bool(NHelper::TokenView tokens, int index, const tstring& key)> isTokenCmdOption;
    // Whether the parser parsing a line now has its automatic on-camera flag on at the
    // current line; false while no parser parses.
    std::function<bool()> autoOnCamera;
    // Where the script stands (file and line) while a parser exists; nothing without one.
    std::function<std::optional<tstring>()> scriptLocation;
    // Whether the parser with that id still exists.
    std::function<bool(int parserId)> parserExists;
    // Whether the current parser is held: forbidden to read, or waiting in any state past
    // the end of its script.
    std::function<bool()> curParserHeld;
    // When the parser parsing now reads a sync line, it waits (WAIT_CMDFIN) for the
    // caller's work to finish: its index in the parser stack. Nothing otherwise, the parser
    // untouched.
    std::function<std::optional<int>()> takeSyncLine;
    // The parser at that stack index goes on when it still waits for a command to finish;
    // true when it did.
    std::function<bool(int stackIndex)> releaseSyncLine;
    // Every parser waiting for a movie's end goes on, wherever it stands in the stack.
    std::function<void()> releaseMovieWaits;
    // The value of a variable name (a quoted literal or a number count as their own
    // value); none, logged, when there is no such variable.
    std::function<std::shared_ptr<Calc::Token>(const tstring& name)> variableValue;

    // The process-wide hooks; core thread only.
    static ObjectScriptHooks& Installed();
};

}  // namespace tdl
