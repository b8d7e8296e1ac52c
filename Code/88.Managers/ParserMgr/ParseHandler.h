#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "88.Managers/CommandMgr/CommandResult.h"
#include "88.Managers/CommandMgr/ParseInfo.h"
#include "88.Managers/CommandMgr/ParseType.h"
#include "88.Managers/ParserMgr/Parser/ResumePath.h"
#include "88.Managers/ParserMgr/ParserState.h"
#include "89.Misc/HelperRegex.h"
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
    // A line read by a parser (parse type 0) or from elsewhere (1): the line macros rewrite
    // it whole.
    ParseHandler(tstring line, ParseType parse_type);
    // A part of a command line that a command runs as a line of its own now (a condition's
    // command, a chain's link, a loop's command, a forRun's line): the line macros rewrote it
    // with its line, and those anchored at a line's start try its start, which starts a line
    // here. It may grow by `macro_room`, what its line left.
    static ParseHandler PartOfLine(tstring part, ParseType parse_type, std::size_t macro_room);
    // A part of a line the line macros rewrote already, its start included: it runs as it is.
    static ParseHandler RewrittenPart(tstring part, ParseType parse_type, std::size_t macro_room);
    // A command line kept to run later, with the latest line macro when it was kept
    // (`macros_seen`, LineMacroOrder): the macros up to it rewrote it with the line that kept
    // it, and try only its start; the later ones rewrite it whole.
    static ParseHandler KeptLine(tstring line, std::uint64_t macros_seen);
    // A command line the object named `obj_name` kept, as above.
    ParseHandler(const tstring& obj_name, tstring line, std::uint64_t macros_seen);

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
    // The same with a line of a script file as it was read, which nothing but its script ran.
    static void RunWithScriptLine(const tstring& text, const std::function<void()>& fn);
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
    // As SplitCommands, also where the text starts with if, elseif or else: the commands
    // after one of a line that was split.
    static std::vector<tstring> SplitAtSeparators(std::wstring_view text);
    // The text before the first "//" outside quotes, unless that "//" follows a ":"; a
    // view of the start of `text`.
    static std::wstring_view StripLineComment(std::wstring_view text);
    // Whether a command macro stands for the command word `word`.
    static bool IsCommandMacroWord(const tstring& word);
    // Whether a line macro anchored at a line's start is in effect: without one, no part of a
    // line is rewritten at its start.
    static bool StartMacrosInEffect();
    // The line macros anchored at a line's start rewrite, each on what the ones before it
    // left, the start of the part of `text` from `at` on: a part of a line they rewrote that
    // starts a line of its own. Each rewritten start is written over what stands before it
    // (NHelper::writeStartInPlace), which the caller has read, so that the rest of a long part
    // is not copied once for each macro; `at` moves to where the part starts now, and the
    // text keeps its end. Answers where the part as it was goes on after its rewritten start;
    // nothing where they leave it as it is. Its growth comes out of `room`.
    static std::optional<std::size_t> RewritePartStart(tstring& text, std::size_t& at, std::size_t& room);

    tstring source_text;  // where a line that is no script line comes from
    tstring line;
    ParseType parse_type = ParseType::other_source;
    bool line_already_read = false;
    bool is_event = false;
    // The latest line macro that has read the line already, with the line it was part of or
    // kept by (LineMacroOrder): the later ones rewrite it whole, the ones up to it only at its
    // start. Nothing for a line new to them.
    std::optional<std::uint64_t> macros_seen;
    // The macros anchored at a line's start have tried the line's start too.
    bool start_rewritten = false;
    // How much longer the line macros may make this line, and its parts together.
    std::size_t macro_room = NHelper::kMostMacroGrowth;
    // A line a condition runs: a command that puts its parser into a wait holds none of the
    // commands after it on the line, only the lines after the condition's line, and the
    // author is warned once the engine sees it.
    bool warn_unheld_commands = false;
    // A part of a line (PartOfLine): it starts at its first command, or at `resume_at`, never
    // where its parser's own line goes on.
    bool is_part = false;
    // A part a condition chose in a line that goes on where it stopped: it stops at a command
    // that waits for a file, and is kept (ResumePath).
    bool resumable = false;
    // Where such a part goes on when its line is read again.
    std::optional<ResumePath::Point> resume_at;
    // For a line an object queued: asked right before the line runs, after the frame in play
    // mode, whether it still may (ScriptSide::LineCheck); the line is dropped when it may not.
    std::function<bool()> may_run;

private:
    // Whether a line's text may be rewritten before it is split: line macros are defined
    // and the parser being read has not switched them off.
    static bool LineMacrosInEffect();

    // "obj: '<name>'": the source of the lines an object stores.
    static tstring ObjectSourceText(const tstring& obj_name);

    // The line macros (regular expressions over the whole line) and the command macros
    // (a command word standing for tokens); both off while the parser being read says so.
    // The line macros read `text` as a line: those after `seen` rewrite it whole, those up
    // to it its start alone, unless `startRewritten`. They answer nothing when they leave it
    // as it is; what they add comes out of `room`. Lua code and a macro's definition at the
    // start are not read; a text they read has seen the latest macro (`seen`).
    static std::optional<tstring> ApplyLineMacros(std::wstring_view text, const SyntaxCommands& syntax,
                                                  std::optional<std::uint64_t>& seen, bool startRewritten,
                                                  std::size_t& room);
    // Whether line macros are in effect that have not read a text that those up to `seen`
    // read.
    static bool MacrosUnread(std::optional<std::uint64_t> seen);
    // What the line macros, in effect, make of `line`, which those up to `seen` rewrote already
    // but at its start (all of it when `startRewritten`).
    static std::optional<tstring> RewriteByLineMacros(std::wstring_view line, std::optional<std::uint64_t> seen,
                                                      bool startRewritten, std::size_t& room);
    // Answers whether a macro replaced the command word.
    static bool ApplyCommandMacros(std::vector<tstring>& tokens, const SyntaxCommands& syntax);
    // Whether the command of `tokens`, its command macro applied, works out the groups of its
    // arguments itself, so that the line leaves them as written.
    static bool WorksOutItsGroups(const std::vector<tstring>& tokens, const SyntaxCommands& syntax);

    // A weak pointer to `owner` (empty for none), kept from line to line while it is the
    // same live parser: making one changes atomic counts.
    const std::weak_ptr<Parser>& Source(Parser* owner);
    CommandResult ExecuteTextLine(Parser* parser, CommandResult prev_result);
    // `source` is the parser with `unique_id` (empty when there is none). `ownRun` for a
    // line the parser reads from its script, which keeps its run while it resumes.
    CommandResult ExecuteCommandLine(int unique_id, const std::weak_ptr<Parser>& source, Parser* parser,
                                     CommandResult prev_result, bool ownRun);
    // Whether the line stops at command `index` of `count` (retry or wait); sets or
    // clears the parser's continue index accordingly. The index is the parser's own line's:
    // a part never stops there, and the line that runs it sets the index.
    bool UpdateContinueIndex(CommandResult result, int index, int count, Parser* parser) const;
    // Puts into `info` the command at `index`, where the line goes on, as it was expanded
    // before the line stopped there; false where it is expanded now. `ownRun` as for
    // ExecuteCommandLine.
    bool TakeResumed(Parser* parser, int index, bool ownRun, ParseInfo& info);
    // Whether a resumable part stops at the command that answered `result` to go on there
    // later: it waits for a file, or a part within it stopped (`parser`'s path grew past
    // `laid` steps).
    bool StopsToGoOn(CommandResult result, const Parser* parser, std::size_t laid) const;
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
