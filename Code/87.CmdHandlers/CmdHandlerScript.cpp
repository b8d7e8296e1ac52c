#include "87.CmdHandlers/CmdHandlerScript.h"

#include "88.Managers/ParserMgr/ParserMgr.h"

namespace tdl::NCommands {

namespace {

CommandResult BlockMarker(const ParseInfo& info) {
    const bool sourceRuns =
        CParserMgr::Exists() && CParserMgr::GetInstance().GetParserByUniqueId(info.source_parser_unique_id);
    return sourceRuns ? CommandResult::success : CommandResult{15};
}

}  // namespace

CommandResult Execute_blockCommentStart(const ParseInfo&) { return CommandResult{4}; }

CommandResult Execute_blockOpen(const ParseInfo& info) { return BlockMarker(info); }

CommandResult Execute_blockClose(const ParseInfo& info) { return BlockMarker(info); }

}  // namespace tdl::NCommands
