#include <fmt/xchar.h>
#include <pugixml.hpp>

#include <algorithm>
#include <unordered_set>

#include "00.Core/CoreHelper.h"
#include "00.Core/VNState/SysVars.h"
#include "88.Managers/ParserMgr/ParserMgr.h"
#include "90.Utility/Check/FailedCheck.h"
#include "90.Utility/Log/Log.h"

// The parser stack in a save slot: one `Parser` element per parser, in stack order.

namespace tdl {

namespace {

// A starter must not wait after a load for a branch script the slot does not hold: nothing
// would ever end that wait.
void DropUnsavedBranchWaits(pugi::xml_node& parsersNode, const std::unordered_set<std::int32_t>& unsaved) {
    if (unsaved.empty()) return;
    for (pugi::xml_node parser : parsersNode.children("Parser")) {
        pugi::xml_node ids = parser.child("waiting_for_branch_script_ids");
        for (pugi::xml_node id = ids.first_child(); id;) {
            const pugi::xml_node next = id.next_sibling();
            if (unsaved.contains(id.attribute("val").as_int(-1))) ids.remove_child(id);
            id = next;
        }
    }
}

}  // namespace

bool CParserMgr::SaveToData(pugi::xml_node& doc) {
    pugi::xml_node parsersNode = doc.append_child("Parsers");
    const NFilepath msgboxScript =
        CoreHelper::SysVars_Exists() ? CoreHelper::SysVars().sysMsgboxScript.getCurVal(true) : NFilepath();
    std::unordered_set<std::int32_t> unsaved;
    for (const auto& parser : _parserDeque) {
        // The message box does not survive a load, nor does the script it runs.
        if (parser->_filepath_from_tdl_top == msgboxScript) {
            unsaved.insert(parser->run_info.unique_id);
            continue;
        }
        // A stack with a parser missing would not resume: the slot must not be kept.
        if (!parser->SaveToData(parsersNode)) {
            LogOrPrint(fmt::format(L"parser of script: '{}' could not be saved", parser->_custom_id.getCurVal(true)),
                       LOG_ERROR);
            return false;
        }
    }
    DropUnsavedBranchWaits(parsersNode, unsaved);
    return true;
}

bool CParserMgr::InitFromData(const pugi::xml_node& doc) {
    const pugi::xml_node parsersNode = doc.child("Parsers");
    if (!TDL_CHECK_AS(static_cast<bool>(parsersNode), "parsersNode")) return false;
    _parserDeque.clear();
    _line_counter = 0;
    _next_unique_id = 0;
    for (const pugi::xml_node& child : parsersNode.children()) {
        if (!PushParser(Parser::CreateFromData(child))) return false;
    }
    std::int32_t highest = -1;
    for (const auto& parser : _parserDeque) highest = std::max(highest, parser->run_info.unique_id);
    _next_unique_id = highest + 1;
    return true;
}

}  // namespace tdl
