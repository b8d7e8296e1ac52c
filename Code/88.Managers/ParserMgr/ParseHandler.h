#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "88.Managers/CommandMgr/CommandResult.h"
#include "88.Managers/CommandMgr/ParseInfo.h"
#include "88.Managers/CommandMgr/ParseType.h"
#include "88.Managers/ParserMgr/ParserState.h"
#include "90.Utility/tstring.h"

namespace tdl {

class Parser;
class SyntaxCommands;

// Executes one script line: a line a parser reads from its script, a command line an
// object or an event stored, or a line a command composes. It applies the line syntax of
// the script language (byte-order mark, block and line comments, text blocks, several
// commands on one line, sync marks, macros, bracketed expressions), builds one ParseInfo
// per command and hands it to the dispatch.
//
// It also keeps the process-wide parse position: the text of the line being worked on and
// its source, which log texts, failed-check reports and object locations quote. They keep
// their last values after the line.
class ParseHandler {
public:
    // A line read by a parser (parse type 0) or from elsewhere (1).
    ParseHandler(tstring line, ParseType parse_type);
    // A part of a command line that a command runs as a line of its own (a condition's
    // command, a loop's, the commands of a chain's link), or keeps to run later (a key's, a
    // collision's, an event's): the line macros rewrote it with its line, once, and leave it
    // as it is.
    static ParseHandler PartOfLine(tstring part, ParseType parse_type);
    // A command line stored by the object named `obj_name`: the line macros rewrote it with
    // the line that made the object, so it runs as it was stored.
    ParseHandler(const tstring& obj_name, tstring line);

    // ---- execution now

    // Executes `line` for the parser `unique_id` (the current parser when none has that
    // id). `command_mode` false lets text blocks apply: the reading loop's lines only.
    // `prev_result` is the parser's previous line's result. Answers the last command's
    // result: 0 when none ran, 1 for an empty line, 4 inside a block comment.
    CommandResult ParseLine_Actual(int unique_id, bool command_mode, CommandResult prev_result);
    // On the current parser, as a command line.
    CommandResult ParseLine();
    static CommandResult ParseLineOnParser(int unique_id, ParseHandler& handler);
    // The steady-clock reading that ended the last line's slow-line timer: the moment that
    // line finished, for a reading loop that needs the time right after it.
    std::int64_t LastLineEndNs() const { return _lastLineEndNs; }

    // ---- execution now, or in play mode after the frame through the core's event queue

    // The core's push modes for a queued line: a line whose text is already queued gives
    // that entry its body instead of queuing again (the default), or is queued again.
    static constexpr std::uint8_t kQueueOnce = 0;
    static constexpr std::uint8_t kAlwaysQueue = 2;

    // Runs the handler's line as a command line for the parser `unique_id`; the handler
    // is emptied. `is_event` holds the parsers still while the line is pending.
    static void DispatchLine(int unique_id, ParseHandler& handler);
    static void DispatchLineNoEventFlag(int unique_id, ParseHandler& handler, std::uint8_t pushMode = kQueueOnce);
    static void DispatchLineOnBaseParser(ParseHandler& handler);
    static void DispatchLineOnCurParser(ParseHandler& handler);

    // ---- shared operations

    // Calls `fn` with the current parse line set to `text` for the time of the call.
    static void RunWithCurParseLine(const tstring& text, const std::function<void()>& fn);
    // The same with the line's source the object named `obj_name`, as for a line it stored.
    static void RunWithObjectLine(const tstring& obj_name, const tstring& text, const std::function<void()>& fn);
    // "line: <line>[, source: <source>]"
    static tstring GetCurParseLineInfo();
    // "cur parse line: <line>\nscript index: <idx>[\nsource: <source>]", the line's command
    // as the script wrote it.
    static tstring GetCurParseDebugText();
    static tstring GetCurParseLine();
    // The tokens from `start` on, joined with single blanks.
    static tstring JoinTokensFrom(const std::vector<tstring>& tokens, int start);
    // The parser the line runs for, else the current parser; null without parsers.
    static Parser* GetParserOfParseInfo(const ParseInfo& source);
    // "PARSE_CONT", ...; "INVALID: <n>" for a value without a name.
    static tstring ParserStateToString(ParserState state);

    // ---- line syntax

    // Splits one command line into one command per stand-alone "|", outside quotes and
    // parentheses; if/elseif/else lines stay whole.
    static std::vector<tstring> SplitCommands(const tstring& line);
    static std::vector<tstring> SplitCommands(const tstring& line, const SyntaxCommands& syntax);
    // The text before the first "//" outside quotes, unless that "//" follows a ":"; a
    // view of the start of `text`.
    static std::wstring_view StripLineComment(std::wstring_view text);
    // Whether a command macro stands for the command word `word`.
    static bool IsCommandMacroWord(const tstring& word);

    tstring source_text;  // where a line that is no script line comes from
    tstring line;
    ParseType parse_type = ParseType::other_source;
    bool line_already_read = false;
    bool is_event = false;
    // The line is a part of a line the line macros rewrote already (PartOfLine).
    bool macros_applied = false;
    // A line a condition runs: a command that puts its parser into a wait holds none of the
    // commands after it on the line, only the lines after the condition's line, and the
    // author is warned once the engine sees it.
    bool warn_unheld_commands = false;

private:
    // Whether a line's text may be rewritten before it is split: line macros are defined
    // and the parser being read has not switched them off.
    static bool LineMacrosInEffect();

    // "obj: '<name>'": the source of the lines an object stores.
    static tstring ObjectSourceText(const tstring& obj_name);

    // The line macros (regular expressions over the whole line) and the command macros
    // (a command word standing for tokens); both off while the parser being read says so.
    // The line macros answer nothing when they leave the line as it is.
    static std::optional<tstring> ApplyLineMacros(std::wstring_view line, const SyntaxCommands& syntax);
    // Answers whether a macro replaced the command word.
    static bool ApplyCommandMacros(std::vector<tstring>& tokens, const SyntaxCommands& syntax);

    // A weak pointer to `owner` (empty for none), kept from line to line while it is the
    // same live parser: making one changes atomic counts.
    const std::weak_ptr<Parser>& Source(Parser* owner);
    CommandResult ExecuteTextLine(Parser* parser, CommandResult prev_result);
    // `source` is the parser with `unique_id` (empty when there is none).
    CommandResult ExecuteCommandLine(int unique_id, const std::weak_ptr<Parser>& source, Parser* parser,
                                     CommandResult prev_result);
    // Whether the line stops at command `index` of `count` (retry or wait); sets or
    // clears the parser's continue index accordingly.
    bool UpdateContinueIndex(CommandResult result, int index, int count, Parser* parser) const;
    // The warning of a condition's line whose command `command` made `parser` wait while
    // more commands followed it.
    static void WarnUnheldCommands(const Parser& parser, const tstring& command);

    // What the commands of a line are worked into. The reading loop gives all its lines to
    // one handler, so the texts and token lists keep their room from command to command;
    // the record a command receives is filled anew in every field.
    struct Scratch {
        tstring expanded;
        tstring restored;
        std::vector<tstring> rawTokens;
        std::vector<tstring> evaluatedTokens;
        ParseInfo info;
        Parser* owner = nullptr;
        std::weak_ptr<Parser> source;
    };
    Scratch _scratch;
    std::int64_t _lastLineEndNs = 0;
};

}  // namespace tdl
