#pragma once

#include <new>
#include <string_view>

#include "90.Utility/ScriptSide/WatchReport.h"
#include "90.Utility/tstring.h"

// An expression worked out between commands, for an object (a checker's value, a button's
// condition, a timer's duration, a line an object runs) or a collision check. Memory running
// out in it must not end the game: the evaluation gives the answer of one that cannot be
// worked out, which the object already lives with, and the log says why. A command's own
// expressions are not these: memory running out there refuses the whole command.
namespace tdl::ObjectEvaluation {

// Logs "Expression: <its start> failed: memory ran out", then ", source: obj: '<name>'" when
// the object named `source` asked (none when empty). With a `report`, said only when the
// evaluation before had no failure to say, as the object's other faults; `report` then holds
// this one.
void SayMemoryRanOut(std::wstring_view expression, const tstring& source, WatchReport* report);

// `work()`, or `failed` once memory runs out in it (said as above).
template <class Answer, class Work>
Answer Run(std::wstring_view expression, const tstring& source, Answer failed, Work&& work,
           WatchReport* report = nullptr) {
    try {
        return work();
    } catch (const std::bad_alloc&) {
        SayMemoryRanOut(expression, source, report);
        return failed;
    }
}

}  // namespace tdl::ObjectEvaluation
