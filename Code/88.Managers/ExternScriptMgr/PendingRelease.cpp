/*
 * Run() and the destructor share one release path, and _ran keeps the destructor from repeating a
 * release that Run() has already made.
 */
#include "88.Managers/ExternScriptMgr/PendingRelease.h"

#include <tuple>

#include "88.Managers/ParserMgr/Parser/Parser.h"
#include "88.Managers/ParserMgr/ParserMgr.h"

namespace tdl {

PendingRelease::~PendingRelease() {
    if (!_ran) ReleaseIfWaiting(_parser_id);
}

void PendingRelease::Run() {
    _ran = true;
    ReleaseIfWaiting(_parser_id);
}

void PendingRelease::ReleaseIfWaiting(int parser_id) {
    if (!CParserMgr::Exists()) return;
    // Looked up by id because the parser may be gone by now; null does nothing.
    Parser* parser = CParserMgr::GetInstance().GetParserByUniqueId(parser_id);
    if (parser && parser->getParserState() == ParserState::WAIT_EXTERNAL_SCRIPT_FINISH) {
        std::ignore = parser->setParserState(ParserState::PARSE_CONT);
    }
}

}  // namespace tdl
