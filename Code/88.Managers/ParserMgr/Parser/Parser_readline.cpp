#include "88.Managers/ParserMgr/Parser/Parser.h"

// The read-line tracker is not part of this build yet: no parser decides the text read
// method from the lines read before, and every line counts as unread, as for any parser
// but the main one outside play mode.

namespace tdl {

void Parser::UpdateCurReadlineTracker() {}

std::pair<Parser::ReadlineRanges::iterator, bool> Parser::GetCurReadlineRange() {
    return {run_info._readline_tracker.end(), false};
}

}  // namespace tdl
