#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "89.Misc/HelperTokens.h"
#include "90.Utility/ScriptSide/WatchReport.h"
#include "90.Utility/Singleton/InstalledSide.h"
#include "90.Utility/tstring.h"

namespace tdl {

class NFilepath;
class NTextbox;

namespace Calc {
struct Token;
}

// What the layers below the script side ask of it: the objects run their command lines,
// evaluate their expressions, ask where the script stands and let the parsers' waits go;
// the text layout asks the command table for its markup's style names, the text tables
// for their rows and the parsers whether they wait for the text; the records and the
// utilities complete script paths and key their line-tracked values, the settings write the
// global variables and find their text area, the game state draws and drains at once. The core implements it by forwarding to whichever parser and variable parser managers
// exist at the time of the call, and installs it when it is built; the tests' fixtures give
// one of their own to what they build without a core.
class ScriptSide : public InstalledSide<ScriptSide> {
public:
    // Asking before a side is installed is a fault of the start-up: nothing below the script
    // side can run a line or an expression without it.
    static constexpr const char* kMissingCheck = "side != nullptr";
    static constexpr std::string_view kMissingInfo = "nothing installed the script side";

    virtual ~ScriptSide() = default;

    // Asked of a line an object queued, right before it runs: whether it still may. The
    // object answers (NObj::QueuedLineCheck); a line it refuses is dropped unrun.
    using LineCheck = std::function<bool()>;

    // Runs the command `line` the object named `source` kept for the parser with `parserId`:
    // after the frame in play mode, at once otherwise, when `mayRun` lets it. `macrosSeen` is
    // the latest line macro when the object kept it (LineMacroOrder): the ones after it
    // rewrite it when it runs.
    virtual void DispatchLine(int parserId, const tstring& source, const tstring& line, std::uint64_t macrosSeen,
                              LineCheck mayRun) = 0;
    // As DispatchLine, at once in every mode.
    virtual void RunLineNow(int parserId, const tstring& source, const tstring& line, std::uint64_t macrosSeen) = 0;
    // As DispatchLine, for the base parser; without `mayRun` the line always runs (an
    // object's on-destroy line, which its removal queues).
    virtual void DispatchLineOnBaseParser(const tstring& source, const tstring& line, std::uint64_t macrosSeen,
                                          LineCheck mayRun) = 0;

    // The evaluations an object asks for between commands (the ones that name it, `source`,
    // empty when none does) fail as an expression that cannot be worked out when memory runs
    // out in them, and the log says so: the game goes on.

    // The number an expression evaluates to, and true when the evaluation failed (logged).
    virtual std::pair<double, bool> EvalToNumber(const tstring& source, const tstring& expression) = 0;
    // The value of an expression as text.
    virtual tstring EvalToString(const tstring& expression) = 0;
    // The value of an expression the object named `source` evaluates again and again, as
    // EvalToString gives it. Its faults are reported as the object's, with the expression as
    // its line, and only those `report` does not hold from the evaluation before; `report`
    // then holds this evaluation's.
    virtual tstring EvalToStringFor(const tstring& source, const tstring& expression, WatchReport& report) = 0;
    // A command text with its bracketed expressions expanded and its top-level parenthesised
    // groups evaluated, quotes removed; as written, quotes removed, when memory runs out (as
    // when the expanded text would grow past its bound).
    virtual tstring EvalTextWithParentheses(const tstring& source, const tstring& text) = 0;
    // The value of a variable name (a quoted literal or a number count as their own value);
    // none, logged, when there is no such variable.
    virtual std::shared_ptr<Calc::Token> VariableValue(const tstring& name) = 0;
    // A script text with its {{...}} expressions expanded.
    virtual tstring EvalText(const tstring& text) = 0;
    // Whether token `index` exists and is one of the texts of the command option `key`.
    virtual bool IsTokenCmdOption(NHelper::TokenView tokens, int index, const tstring& key) = 0;
    // Whether `word` is the command word of the command with this English name, in any
    // language of the command file; false while no command table exists.
    virtual bool IsCommandWord(const tstring& commandName, const tstring& word) = 0;
    // Whether the markup style's tokens are a line of the script command with this English
    // name; none when the command table has no such command.
    virtual std::optional<bool> StyleCommandMatches(const tstring& commandName, const std::vector<tstring>& tokens) = 0;
    // One row of a text table; none when the table or the row is missing.
    virtual std::optional<tstring> TableRow(const NFilepath& table, int row) = 0;
    // Whether the box is the backlog's, which lays markup out as plain text.
    virtual bool IsBacklogFormattingBox(const NTextbox& box) = 0;

    // Whether the parser parsing a line now has its automatic on-camera flag on at the
    // current line; false while no parser parses.
    virtual bool AutoOnCamera() = 0;
    // Where the script stands (file and line) while a parser exists; null without one. The
    // same text object while the parsing parser stays on one line, so that what is recorded
    // at one place can be shared.
    virtual std::shared_ptr<const tstring> ScriptLocation() = 0;
    // Whether the parser with that id still exists.
    virtual bool ParserExists(int parserId) = 0;
    // Whether the current parser is held: forbidden to read, or waiting in any state past
    // the end of its script.
    virtual bool CurParserHeld() = 0;
    // Whether the parser parsing now, while a main parser exists, reads a sync line
    // (TRY_WAIT_CMDFIN).
    virtual bool ParsingSyncLine() = 0;
    // When the parser parsing now reads a sync line, it waits (WAIT_CMDFIN) for the caller's
    // work to finish: its index in the parser stack. Nothing otherwise, the parser untouched.
    virtual std::optional<int> TakeSyncLine() = 0;
    // The parser at that stack index goes on when it still waits for a command to finish;
    // true when it did.
    virtual bool ReleaseSyncLine(int stackIndex) = 0;
    // Every parser waiting for a movie's end goes on, wherever it stands in the stack.
    virtual void ReleaseMovieWaits() = 0;
    // The parser stack as a report to the user shows it; empty while no parser exists.
    virtual tstring ParserStackInfo() = 0;
    // " ('/scripts/main.txt' line 3)": the script and line of the parser whose line is being
    // parsed, to end a message with; empty outside a parse pass.
    virtual tstring LinePlace() = 0;
    // LinePlace of the installed side; empty while none is installed.
    static tstring InstalledLinePlace() {
        ScriptSide* side = InstalledOrNull();
        return side ? side->LinePlace() : tstring();
    }
    // The path prefix of the parser whose line is being parsed, which script paths start
    // from; empty outside a parse pass.
    virtual tstring ScriptPathPrefix() = 0;
    // The main parser's read line, the line key of every line-tracked value; none without a
    // main parser.
    virtual std::optional<std::int32_t> MainParserLine() = 0;
    // Whether a word is an object type keyword ("cg", "bg", ... in every language of the
    // command file), which cannot name a variable; none is while no command table exists.
    virtual bool IsObjectTypeKeyword(const tstring& word) = 0;
    // Whether the global data goes to the test file: the host runs in mode 3.
    virtual bool GlobalDataGoesToTestFile() = 0;
    // Writes the global variables anew, as the saveGlobalVars command does in play mode.
    virtual void SaveGlobalVars() = 0;
    // The text or textbox object of a name (the object manager's search, which logs an
    // object of another kind under the name); none without one.
    virtual std::shared_ptr<NTextbox> TextareaNamed(const tstring& name) = 0;
    // A save draws its screenshot's frame at once, and a load ends by running the event
    // functions it queued.
    virtual void RenderNow() = 0;
    virtual void DrainEventFunctionsNow() = 0;

    // Whether the current parser waits for the player's text input.
    virtual bool ParserWaitsForTextInput() = 0;
    // Whether the current parser waits for the reader to go on (PARSE_FIN).
    virtual bool ParserWaitsForReader() = 0;
    // Lets the current parser go on when it waits for the end of a text display.
    virtual void EndTextDisplayWait() = 0;
};

}  // namespace tdl
