#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "88.Managers/CommandMgr/CommandResult.h"
#include "88.Managers/CommandMgr/ParseInfo.h"
#include "88.Managers/CommandMgr/ParseType.h"
#include "90.Utility/tstring.h"

namespace pugi {
class xml_node;
}  // namespace pugi

namespace tdl {

// Where the line a parser stands on goes on after one of its commands asked to run again (a
// wait for a file): at that command, in the line or in the part of it that a condition chose
// (a part within a part for a condition there), with the values its groups were given. Nothing
// before it runs again and no condition on the way is tested again: a line's groups are worked
// out once a run of the line.
//
// The path is laid from the inside out as the line stops, each part's step first and the
// line's last, and is taken from the outside in as the line is read again.
class ResumePath {
public:
    // A command a line or a part goes on at, as it was expanded; none after a load, where it
    // is expanded anew.
    struct Point {
        std::int32_t index = 0;
        std::optional<ParseInfo> info;
    };
    // A part a condition chose, as the condition runs it, and what the condition answers once
    // the part has run.
    struct Part {
        tstring text;
        ParseType type = ParseType::own_script;
        std::size_t macroRoom = 0;
        bool startRewritten = false;
        CommandResult finished = CommandResult::success;
    };
    // Where a line or a part goes on; `part` for a part.
    struct Step {
        std::optional<Part> part;
        Point at;
    };

    // The line or the part being run stops at command `index`, expanded as `info`.
    void Stop(std::int32_t index, const ParseInfo& info);
    // The part just stopped (the last Stop) is the one a condition chose: `part` without its
    // point, which the Stop gave.
    void KeepPart(Part part);
    // The steps laid so far: a command that lays more has stopped inside a part.
    std::size_t Size() const { return _steps.size(); }
    bool Empty() const { return _steps.empty(); }

    // Where the line goes on when it is read again at command `index`: that command as it was
    // expanded, when the path holds it. A path laid for another command is dropped.
    std::optional<ParseInfo> TakeLine(std::int32_t index);
    // The part the condition being run chose before its line stopped, and where it goes on;
    // none when the condition chooses anew.
    std::optional<Step> TakePart();
    void Clear() { _steps.clear(); }

    // The parts, without their expanded commands, as children of `node`; a path read back is
    // expanded anew where it goes on. A malformed step drops the whole path.
    void SaveToData(pugi::xml_node& node) const;
    void LoadFromData(const pugi::xml_node& node);

private:
    std::vector<Step> _steps;
};

}  // namespace tdl
