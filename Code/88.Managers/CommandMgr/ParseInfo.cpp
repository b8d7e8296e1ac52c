#include "88.Managers/CommandMgr/ParseInfo.h"

#include "88.Managers/ParserMgr/ParseHandler.h"
#include "88.Managers/ParserMgr/ParserMgr.h"
#include "89.Misc/Helper.h"

namespace tdl {

ParseInfo::ParseInfo(const tstring& text)
    : line(NHelper::trim(text)), line_non_parsed(line), tokens(ParseHandler::Tokenize(text, {})) {
    if (!CParserMgr::Exists()) return;
    if (const Parser* current = CParserMgr::GetInstance().CurParser()) {
        source_parser_unique_id = current->run_info.unique_id;
    }
}

}  // namespace tdl
