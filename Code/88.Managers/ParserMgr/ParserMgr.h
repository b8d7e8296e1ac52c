#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "88.Managers/ParserMgr/Parser/Parser.h"
#include "88.Managers/ParserMgr/Parser/ScriptFileNotes.h"
#include "90.Utility/Singleton/Singleton.h"
#include "90.Utility/tstring.h"

namespace pugi {
class xml_node;
}

namespace tdl {

class SysVars;

// The stack of running parsers: the main parser (the initial script) at position 0, the
// scripts started by commands above it. Once per frame it lets each parser continue, from
// the main parser up. It knows the current parser (the one commands address by default),
// the parser being continued during a pass and the parser that opened the topmost screen
// space (the base parser); it gives parsers their positions and unique ids, refuses
// scripts by id or path prefix, drops finished parsers and guards against endless loops.
//
// The accessors that hand out a parser answer null when there is none (an empty stack, an
// index out of range) after their failed check; callers test the answer.
class CParserMgr : public CoreUtility::Singleton<CParserMgr> {
public:
    CParserMgr();
    // Puts the screen-space stack back to its default and releases every parser.
    virtual ~CParserMgr();
    CParserMgr(const CParserMgr&) = delete;
    CParserMgr& operator=(const CParserMgr&) = delete;

    // Creates the main parser on `initial_script` (under "Scripts/") and makes it the
    // opener of the bottom screen space.
    [[nodiscard]] bool Init(SysVars& sysvars, const tstring& initial_script);

    // ---- replacement while in use
    //
    // Loading a save replaces the manager while a command of a running pass, or a line
    // dispatched from elsewhere, may still be executing on the old one. The old manager
    // and its parsers then stay alive, their parsers stopped, until every line execution
    // in progress has unwound; those executions see the generation change and stop.

    // Replaces the manager by a new, empty one.
    static CParserMgr& Recreate();
    // Marks a pass or a line execution in progress for its lifetime.
    class InUse {
    public:
        InUse();
        ~InUse();
        InUse(const InUse&) = delete;
        InUse& operator=(const InUse&) = delete;
    };
    // Grows with every replacement.
    static std::uint64_t Generation();

    // ---- save slots

    // Appends `Parsers` with every parser but the one running the message-box script.
    [[nodiscard]] bool SaveToData(pugi::xml_node& doc);
    // Rebuilds the stack from the `Parsers` child, each parser on its saved line.
    [[nodiscard]] bool InitFromData(const pugi::xml_node& doc);

    // ---- the stack

    bool PushParser(std::shared_ptr<Parser> parser);
    bool CanLoadScript(const tstring& script_id);
    bool PopParser();
    bool pop_to_MainParser();
    bool FinishAllButMainParser();
    void RemoveFinishedParsers();

    // The frame's pass over the stack.
    void Continue(double dt_ms);

    // ---- queries

    bool HasMainParser() const { return !_parserDeque.empty(); }
    Parser* MainParser();
    int MainParserLineNo();
    Parser* CurParser();
    Parser* CurParser_Parsing_Optional();
    Parser* CurParser_Parsing();
    Parser* BaseParser();
    Parser* GetParserAtIndex_Optional(int idx);
    Parser* GetParserAtIndex(int idx);
    Parser* GetParserByCustomId(const tstring& id);
    Parser* GetParserByUniqueId(int id);
    int GetParserCount() const { return static_cast<int>(_parserDeque.size()); }

    // ---- indices

    // The position of the current parser; it may lie outside the stack after a pop.
    int GetCurParserIndex() const { return _cur_parser_index; }
    void SetParserIndex(int idx);
    // The topmost parser becomes the current and the parsing one.
    Parser* TopMostParserForRead();
    void UpdateBaseParserIndex();

    // ---- the line guard of one parser's turn

    void IncLineCounter() { ++_line_counter; }
    static constexpr int GetLineLimit() { return 5000; }
    bool IsLineLimitReached() const { return _line_counter >= GetLineLimit(); }
    void ResetLineCounter() {
        _line_counter = 0;
        _loop_reported = false;
    }
    bool IsLoopReported() const { return _loop_reported; }
    void SetLoopReported(bool reported) { _loop_reported = reported; }

    // ---- events

    int SetEventRunning(int value) {
        _event_running = value;
        return value;
    }
    int GetEventRunning() const { return _event_running; }

    // ---- reports

    // What was said this run of each script file's own faults; a replacement of the
    // manager takes them over, since a load reads the same files again.
    ScriptFileNotes& FileNotes() { return _file_notes; }

    // The stack dump appended to error reports.
    tstring GetStackInfo();

    // Where the line being executed is: "<script>:<line>" while a parser is being
    // continued, "temp. " and the parse line otherwise, empty without parsers.
    static tstring GetScriptLocationText();
    // " ('<script>' line <line>)", the place a message about a script line names; of the
    // parser being continued for ScriptLinePlace(), empty where none is; of line `line` of
    // the script at `script` for the last.
    static tstring ScriptLinePlace(const Parser& parser);
    static tstring ScriptLinePlace();
    static tstring ScriptLinePlace(const tstring& script, std::int32_t line);
    // The same text, made once for each line of a script: while the parsing parser stays
    // on one line every caller gets the same text object. Parsers exist.
    std::shared_ptr<const tstring> SharedScriptLocationText();
    // The main parser's read line while a parser manager holds one, else nothing. Read by
    // every line-tracked value, so it takes no lock.
    static std::optional<std::int32_t> PublishedMainParserLine();

    std::deque<std::shared_ptr<Parser>> _parserDeque;
    std::shared_ptr<Parser> _main_parser;

private:
    // Removes the parsers at the given positions (highest first) and releases the branch
    // waits of their starters.
    void RemoveParsersAt(const std::vector<int>& positions);
    // The opener of the topmost screen space; null (after the failed check) when it is
    // not on the stack.
    Parser* FindScreenSpaceOpener(const char* function);
    // Branch waits naming no parser on the stack can never end: they are dropped.
    void ReleaseStaleBranchWaits();
    void SetMainParser(std::shared_ptr<Parser> parser);
    // Stops every parser and gives up the screen-space stack and the published main
    // parser, as destruction would; the destruction itself comes later.
    void Retire();

    // The script location text last made for a parsing parser, with its script and line.
    struct LocationText {
        tstring script;
        std::int32_t line = -1;
        std::shared_ptr<const tstring> text;
    };
    LocationText _location_text;
    ScriptFileNotes _file_notes;
    int _line_counter = 0;
    int _cur_parser_index = 0;
    std::optional<int> _cur_parsing_parser_index;
    int _base_parser_index = 0;
    int _next_unique_id = 1;
    int _event_running = 0;
    bool _loop_reported = false;
    bool _retired = false;
};

}  // namespace tdl
