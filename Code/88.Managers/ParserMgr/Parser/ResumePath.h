#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "88.Managers/CommandMgr/CommandResult.h"
#include "88.Managers/CommandMgr/ParseInfo.h"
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
// line's last, and is taken from the outside in as the line is read again. A part is kept as
// its place in its condition's line, never as its text: the condition derives the part from
// its own line again, so a save slot, which players share, holds places in the script and
// nothing to run.
//
// Each level of the line lays and takes its own step and says itself that it stopped: no level
// infers another's step from what the path holds, which a part taking its own step off the
// path while it goes on would mislead. That is all the path offers, besides telling the line
// when a place it was given does not fit.
class ResumePath {
public:
    // Conditions nest this deep at most on one line, so a line goes on in as many parts.
    static constexpr std::size_t kMostParts = 16;

    // A command a line or a part goes on at, as it was expanded; none after a load, where it
    // is expanded anew.
    struct Point {
        std::int32_t index = 0;
        std::optional<ParseInfo> info;
    };
    // Which part of its line a condition chose: the link of the chain whose condition chose it
    // (0 for the if itself and for an elseif or else line), whether it is the part after that
    // link's else, and what the condition answers once the part has run.
    struct Place {
        std::int32_t link = 0;
        bool afterElse = false;
        CommandResult finished = CommandResult::success;
        bool operator==(const Place&) const = default;
    };
    // A part a condition chose. An older slot kept the part's text instead of its link and
    // side: that part is the one of the condition's line with this text, if any.
    struct Part {
        Place place;
        std::optional<tstring> text;
    };
    // Where a line or a part goes on; `part` for a part.
    struct Step {
        std::optional<Part> part;
        Point at;
    };

    // ---- laid as the line stops

    // The line or the part being run stops at command `index`, expanded as `info`: for a part,
    // the part stopped by the last KeepPart ran at this command.
    void Stop(std::int32_t index, const ParseInfo& info);
    // The part just stopped is the one a condition chose at `place`. Its condition's command
    // stopped with it: the line or the part that ran that command stops there too (Stop).
    void KeepPart(const Place& place);
    bool PartStopped() const { return _partStopped; }

    // ---- taken as the line is read again

    // Where the line goes on when it is read again at command `index`: that command as it was
    // expanded, when the path holds it. A path laid for another command is dropped.
    std::optional<ParseInfo> TakeLine(std::int32_t index);
    // The part the condition being run chose before its line stopped, and where it goes on;
    // none when the condition chooses anew.
    std::optional<Step> TakePart();
    // Whether parts are left to take: the command a line or a part goes on at is a condition.
    bool Empty() const { return _steps.empty(); }
    void Clear();

    // ---- a place that does not fit

    // The place the line goes on at does not fit the line ` (where)` names: said once, and
    // dropped, so that the line runs anew from the command it stopped at. The levels of the
    // line that went on give up at once (Dropped), and the line runs that command anew.
    void Drop(const tstring& where);
    bool Dropped() const { return _dropped; }
    // Whether the place came from a save slot and the line has not been read since: answered
    // once. A slot's command index may lie past the end of its line, which the line checks.
    bool TakeFromSlot();
    // A slot's command index past the end of the line: said once, and the line runs anew from
    // its first command.
    static void SayIndexPastTheLine(const tstring& where);

    // ---- save slots

    // The command the line goes on at (`index`) and the places of its parts, in `node`.
    void SaveToData(pugi::xml_node& node, std::int32_t index) const;
    // The command the line that `node` saved goes on at, with its parts, each checked as far
    // as the slot alone tells: a malformed part is said once and drops them all, so that the
    // line runs anew from the command it stopped at; a malformed command index gives none, and
    // the line runs anew from its first command. ` (where)` names the line.
    std::optional<std::int32_t> LoadFromData(const pugi::xml_node& node, const tstring& where);

private:
    std::vector<Step> _steps;
    bool _partStopped = false;
    bool _dropped = false;
    bool _fromSlot = false;
};

}  // namespace tdl
