/*
 * Fills the record of a composed command line and ties it to the current parser.
 */
#include "88.Managers/CommandMgr/ParseInfo.h"

#include "88.Managers/ParserMgr/ParserMgr.h"
#include "89.Misc/HelperLineTokens.h"
#include "89.Misc/HelperText.h"

namespace tdl {

// `line` must stay declared before its two copies: members initialise in declaration order.
ParseInfo::ParseInfo(const tstring& text)
    : line(NHelper::trim(text)), line_non_parsed(line), line_as_written(line), tokens(NHelper::tokenizeLine(text, {})) {
    if (CParserMgr::Exists()) SetSourceParser(CParserMgr::GetInstance().CurParser());
}

void ParseInfo::SetSourceParser(Parser* parser) {
    source_parser = parser ? parser->weak_from_this() : std::weak_ptr<Parser>();
    source_parser_unique_id = parser ? parser->run_info.unique_id : -1;
}

}  // namespace tdl
