#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "80.Obj/00/LineTrackVar.h"
#include "88.Managers/CommandMgr/CommandResult.h"
#include "88.Managers/LogMgr/LineRun.h"
#include "88.Managers/ParserMgr/Parser/LineForms.h"
#include "88.Managers/ParserMgr/Parser/ResumePath.h"
#include "88.Managers/ParserMgr/Parser/ScriptStream.h"
#include "88.Managers/ParserMgr/Parser/ScriptType.h"
#include "88.Managers/ParserMgr/Parser/TextReadingVars.h"
#include "88.Managers/ParserMgr/ParserState.h"
#include "88.Managers/ResourceMgrs/00/NFilepath.h"
#include "88.Managers/VarParserMgr/VNVarTable.h"
#include "90.Utility/tstring.h"

namespace pugi {
class xml_document;
class xml_node;
}  // namespace pugi

namespace tdl {

// One script being read: its whole text in memory, the position reached in it, its state
// and waits, its script-local variables and its per-line flags. The parser manager keeps
// parsers in a stack and lets each continue once per frame. Always held by shared_ptr.
//
// Members are public: the script commands, the objects that end waits and the save code
// all read and write them directly. Line-tracked members follow rollback; the others are
// the reader's own position and are rebuilt by re-reading the script.
class Parser : public std::enable_shared_from_this<Parser> {
public:
    // The script-local variables, by exact name; every entry has the range TEMP_LOCAL.
    using Vars = VNVarTable;
    // First line of a read range -> the furthest line reached in it.
    using ReadlineRanges = std::map<std::int32_t, std::int32_t>;

    // Position, identity and flags that a new script text resets together.
    struct RunInfo {
        tstring starting_point;  // the script id the parser was started with
        LineTrackVar<bool> allow_parse{true};
        LineTrackVar<bool> using_macros{true};
        LineTrackVar<bool> auto_on_camera{false};
        LineTrackVar<std::int32_t> last_line_tried_blank_autowait{-2};
        std::int32_t _stack_index = -1;  // 0 for the main parser; "idx" in the logs
        std::int32_t unique_id = -1;     // given on push; the main parser has 0
        std::int32_t source_script_id = -1;
        tstring created_at;
        std::int32_t readlineno = 0;  // the line last read, counted from 1; 0 before the first
        // The command of the current line at which execution resumes; while it holds a
        // value the reading loop reads the same line again.
        std::optional<std::int32_t> continue_parsing_command_index;
        std::unordered_set<std::int32_t> waiting_for_branch_script_ids;
        ReadlineRanges _readline_tracker;
    };

    // Use Create; public only for std::make_shared. Reads no file.
    explicit Parser(const tstring& name);
    ~Parser();
    Parser(const Parser&) = delete;
    Parser& operator=(const Parser&) = delete;

    // ---- script text

    // A parser on the script at `path`, in PARSE_FIN and not yet on the stack; empty
    // (after an error) when the file cannot be loaded. `name` gives the custom id.
    static std::shared_ptr<Parser> Create(const tstring& name, const NFilepath& path, ScriptType script_type);
    // Replaces the script by a text in memory and starts it over at line 1.
    void reset_with_content(const NFilepath& path, const tstring& content);
    // True while the stream is good; logs a warning otherwise.
    bool IsScriptLoaded();
    // "<path>[ <bookmark>][ <arg>...]": the id of a script started at a bookmark with arguments.
    static tstring MakeCustomId(const NFilepath& path, const tstring& bookmark, std::vector<tstring> args);
    // Clears the per-line state before a jump; `full` also resets the script-local
    // variables, the camera flag and the macro flag. Always true.
    bool ResetForJump(bool full);
    // Positions the parser so that the next line read is `line`.
    bool ResumeAtLine(int line);
    // The next line, trimmed, without moving the read position.
    tstring PeekNextLine();
    ScriptType GetScriptType() const { return script_type; }
    CommandResult GetPreviousCommandResult(bool trim);

    // ---- states and waits

    ParserState getParserState() const { return _ParserState; }
    // Requests a state; false when the rules refuse it. Outside play mode waits and
    // PARSE_FIN are accepted without being stored.
    [[nodiscard]] bool setParserState(ParserState state);
    // Starts a time wait (play mode, not skipping, ms >= 0).
    void SetScriptDelay(int ms);
    // True while the parser must not read on.
    bool IsWaitEvent();
    // How many times this parser has read on past a line it stopped at while text was
    // skipped, for as long as the parser lives: a voice its line made while skipping goes
    // with the line ahead, and ends once this moves on.
    std::weak_ptr<const std::uint64_t> LinesSkippedPast() const {
        return std::shared_ptr<const std::uint64_t>(shared_from_this(), &_lines_skipped_past);
    }
    // The frame step: ends the waits the parser judges itself, then reads.
    bool Continue(double dt_ms);

    // ---- reading

    // One read pass; -1 for no destination line.
    bool ReadScript(int destination_line_number);
    bool ReadScriptBreak();
    bool IsEndOfScript() const;

    // ---- jumps
    //
    // The parser stands on line n when readlineno is n and the stream lies right after
    // line n, so that the reading loop reads line n + 1 next. Every move scans the script
    // from its top: a bookmark inside a text block or a block comment is never found.

    // Onto the first line `bookmark <bookmark> ...`; a missing bookmark leaves the parser
    // at the end of its script, so that its next read ends the script.
    bool warp_to_bookmark(const tstring& bookmark);
    // Onto line `line` (0 or less: before the first line).
    bool jump_to_line(int line);
    // Into another script, before its first line or onto a bookmark of it; a missing file
    // leaves the parser in its own script, a missing bookmark at the end of the new one.
    bool warp_to_script(const NFilepath& dest, const tstring& bookmark);
    // Creates the script-local variables named on the bookmark line the parser stands on,
    // with the values of these expressions (UNDEFINED when fewer are given), handed on by
    // the line at `from` (" ('…' line N)"), which their warnings name.
    bool PushScriptVarValues(const std::vector<tstring>& values, const tstring& from);

    // ---- read-line tracker (the main parser in play mode)

    // Decides the text read method for the main parser's current line and extends the
    // read ranges. Answers whether the line now counts as read, as GetCurReadlineRange
    // would; nothing when the tracker is off or there are no system variables.
    std::optional<bool> UpdateCurReadlineTracker();
    // The range that holds or precedes the current line, and whether that line was read.
    std::pair<ReadlineRanges::iterator, bool> GetCurReadlineRange();
    // Writes the ranges of the current script into the global document (the installed
    // one, or `document`); false for any parser but the main one.
    bool SaveCurReadlineTracker();
    bool SaveCurReadlineTracker(pugi::xml_document& document);
    // Reads the ranges of the current script from the global document; false when it
    // holds none.
    bool LoadCurReadlineTracker();
    bool LoadCurReadlineTracker(pugi::xml_document& document);

    // ---- save slots

    // Appends one `Parser` element with what re-reading the script cannot restore.
    [[nodiscard]] bool SaveToData(pugi::xml_node& parsersNode);
    // A parser on the saved script, put back on its saved line; none when the element is
    // no `Parser` or the script no longer loads.
    static std::shared_ptr<Parser> CreateFromData(const pugi::xml_node& parser_node);

    std::int32_t _readDestLine = 0;
    LineTrackVar<tstring> _custom_id;
    NFilepath _filepath_from_tdl_top;
    ScriptStream _script_stream;
    // The split of the lines read from the script text; dropped with the text.
    LineForms _line_forms;
    tstring _cur_line_text;
    // What the commands of the line the parser stands on have reported, kept while the line
    // is read again to resume it; never saved.
    LineRun _line_run;
    // Where that line goes on when a command of it asked to run again (a wait for a file):
    // the command, in the line or in a condition's part, with the values its groups were
    // given. A save keeps the parts; after a load the command is expanded anew.
    ResumePath _resume_path;
    LineTrackVar<CommandResult> _previous_command_result{CommandResult::success};
    LineTrackVar<bool> parsing_scenario{false};
    LineTrackVar<tstring> wait_btn_prefix;
    LineTrackVar<std::unordered_set<tstring>> _wait_obj_names;
    ParserState _ParserState = ParserState::FORBID_READ;
    ScriptType script_type = ScriptType::none;
    double _script_delay_ms_total = 0;
    double _script_delay_ms_passed = 0;
    LineTrackVar<Vars> Variables;
    LineTrackVar<tstring> _script_path_prefix;
    RunInfo run_info;

private:
    // The text-reading system variables as the reading loop and the tracker last found them.
    TextReadingVars _text_reading_vars;
    std::uint64_t _lines_skipped_past = 0;

    void ReadScript_Parse();
    // After the line that reached the end of the script, whose result was `lastResult`.
    void NoteEndInsideBlock(CommandResult lastResult);
    // Puts the parser on the bookmark found at `line` of its script, the stream standing
    // right after it.
    void StandOnBookmark(const tstring& bookmark, std::int32_t line);
    // The object waits of the frame step; true when the wait still holds.
    bool ObjectWaitHolds(const std::unordered_set<tstring>& names) const;
    void TrimFrameMembers();
};

}  // namespace tdl
