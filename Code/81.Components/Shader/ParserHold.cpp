#include "81.Components/Shader/ParserHold.h"

#include <pugixml.hpp>

#include "88.Managers/ParserMgr/Parser/Parser.h"
#include "88.Managers/ParserMgr/ParserMgr.h"
#include "90.Utility/Check/FailedCheck.h"
#include "90.Utility/Log/Log.h"

namespace tdl {

namespace {

Parser* ParsingParser() {
    if (!CParserMgr::Exists() || !CParserMgr::GetInstance().HasMainParser()) return nullptr;
    return CParserMgr::GetInstance().CurParser_Parsing_Optional();
}

}  // namespace

bool ParserHold::IsParsingSyncLine(const char* function) {
    const Parser* parser = ParsingParser();
    const bool sync = parser && parser->getParserState() == ParserState::TRY_WAIT_CMDFIN;
    return TDL_CHECK_AS_IN(sync, "curparser.getParserState() == ParserState::TRY_WAIT_CMDFIN", function);
}

void ParserHold::Take() {
    Parser* parser = ParsingParser();
    if (!parser) return;
    sync_cmd = true;
    src_script_idx = parser->run_info._stack_index;
    std::ignore = parser->setParserState(ParserState::WAIT_CMDFIN);
}

void ParserHold::Release() const {
    if (!sync_cmd || !CParserMgr::Exists()) return;
    Parser* parser = CParserMgr::GetInstance().GetParserAtIndex_Optional(src_script_idx);
    if (!parser || parser->getParserState() != ParserState::WAIT_CMDFIN) return;
    LogOrPrint(L"[NShader::OnFinish] releasing unfinished parser state sync", LOG_INFO);
    std::ignore = parser->setParserState(ParserState::PARSE_CONT);
}

void ParserHold::SaveTo(pugi::xml_node& node) const {
    node.append_attribute("sync_cmd") = sync_cmd;
    node.append_attribute("src_script_idx") = src_script_idx;
}

void ParserHold::ReadFrom(const pugi::xml_node& node) {
    sync_cmd = node.attribute("sync_cmd").as_bool();
    src_script_idx = node.attribute("src_script_idx").as_int();
}

}  // namespace tdl
