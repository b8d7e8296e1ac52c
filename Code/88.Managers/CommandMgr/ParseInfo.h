#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "88.Managers/CommandMgr/CommandResult.h"
#include "88.Managers/CommandMgr/ParseType.h"
#include "89.Misc/HelperRegex.h"
#include "90.Utility/tstring.h"

namespace tdl {

class Parser;

// One command line as a handler receives it: what is executed, its tokens and where it
// came from.
struct ParseInfo {
    ParseInfo() = default;
    // The record of a composed command line: trimmed, its tokens, on behalf of the current
    // parser (-1 without one).
    explicit ParseInfo(const tstring& text);

    // The command line as executed, trimmed.
    tstring line;
    // The line before its parenthesised expressions were evaluated.
    tstring line_non_parsed;
    // The command as the script wrote it, its {{...}} groups not yet expanded: a command
    // that keeps a command line to run later reads that line from here.
    tstring line_as_written;
    // Token 0 is the command word as written (suffix included); the arguments follow.
    std::vector<tstring> tokens;
    ParseType parse_type = ParseType::own_script;
    // The parser on whose behalf the line runs; -1 for none.
    std::int32_t source_parser_unique_id = -1;
    // That parser, held weakly: a parser that has gone since is no source any more.
    std::weak_ptr<Parser> source_parser;
    // The line lies among the lines the reader has read before.
    bool line_already_read = false;
    // The result of the command before this one (the same line's, or the parser's previous line's).
    CommandResult prev_result = CommandResult::success;
    // How much longer the line macros may still make the parts of this line that run as lines
    // of their own, all together.
    std::size_t macro_room = NHelper::kMostMacroGrowth;
    // The line goes on at this command when the command asks to run again after a wait for a
    // file: a script's own line, or a part of one that a condition runs (ResumePath).
    bool resumable = false;

    // The source parser while it exists, else null.
    std::shared_ptr<Parser> SourceParser() const { return source_parser.lock(); }
    // Makes `parser` (null for none) the source, with its id.
    void SetSourceParser(Parser* parser);
};

}  // namespace tdl
