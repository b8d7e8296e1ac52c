/*
 * Writes a parser to a Parser element and builds one back from it. SaveToData stores the script's
 * identity, the line reached, the state, the waits and the local variables. CreateFromData creates
 * the parser from its custom id, path and script type, jumps to the line after the saved one, and
 * then lays most of the saved values over what the jump left. The attribute names are a contract
 * between the two methods, and enums travel as plain numbers, so renumbering one changes what
 * existing slots mean.
 */
#include <pugixml.hpp>

#include <tuple>

#include "88.Managers/ParserMgr/Parser/Parser.h"
#include "88.Managers/ParserMgr/ParserMgr.h"
#include "89.Misc/Helper_xml.h"
#include "90.Utility/Check/FailedCheck.h"

// One parser in a save slot. Its script is loaded again and re-read up to the saved line;
// only what re-reading cannot restore is stored, each line-tracked value as its current
// value, restored at the line key of the load.

namespace tdl {

namespace {

using NHelperXML::appendTextAttribute;
using NHelperXML::readTextAttribute;

// Saved ids are read as 64-bit integers and kept as ints.
std::int32_t Id(const pugi::xml_node& node, const char* name) {
    return static_cast<std::int32_t>(node.attribute(name).as_llong(0));
}

}  // namespace

// The new element is appended before any check. When a variable is refused, the method returns
// false with the partly written element still under parsersNode, so a caller has to look at the
// result before keeping the tree.
bool Parser::SaveToData(pugi::xml_node& parsersNode) {
    pugi::xml_node node = parsersNode.append_child("Parser");
    appendTextAttribute(node, "starting_point", run_info.starting_point);
    node.append_attribute("allow_parse").set_value(run_info.allow_parse.getCurVal(true));
    node.append_attribute("using_macros").set_value(run_info.using_macros.getCurVal(true));
    node.append_attribute("auto_on_camera").set_value(run_info.auto_on_camera.getCurVal(true));
    node.append_attribute("last_line_tried_blank_autowait")
        .set_value(run_info.last_line_tried_blank_autowait.getCurVal(true));
    appendTextAttribute(node, "script_custom_id", _custom_id.getCurVal(true));
    appendTextAttribute(node, "script_filepath", _filepath_from_tdl_top.GetText());
    node.append_attribute("readlineno").set_value(run_info.readlineno);
    node.append_attribute("_previous_command_result")
        .set_value(static_cast<int>(_previous_command_result.getCurVal(true)));
    node.append_attribute("script_type").set_value(static_cast<int>(script_type));
    // A Lua run does not survive a load: its waiting parser reads on.
    const ParserState state =
        _ParserState == ParserState::WAIT_EXTERNAL_SCRIPT_FINISH ? ParserState::PARSE_CONT : _ParserState;
    node.append_attribute("parser_state").set_value(static_cast<int>(state));
    node.append_attribute("parsing_scenario").set_value(parsing_scenario.getCurVal(true));
    appendTextAttribute(node, "wait_btn_prefix", wait_btn_prefix.getCurVal(true));
    pugi::xml_node waitNames = node.append_child("_wait_obj_names");
    for (const tstring& name : _wait_obj_names.getCurVal(true)) {
        appendTextAttribute(waitNames.append_child("name"), "val", name);
    }
    // Both halves of the delay are kept so that a timed wait goes on where it was: with a total of
    // 500 and 200 passed, Continue ends it after 300 ms more.
    node.append_attribute("_script_delay_ms_total").set_value(_script_delay_ms_total);
    node.append_attribute("_script_delay_ms_passed").set_value(_script_delay_ms_passed);
    node.append_attribute("source_script_id").set_value(run_info.source_script_id);
    node.append_attribute("unique_id").set_value(run_info.unique_id);
    appendTextAttribute(node, "created_at", run_info.created_at);
    // These children are called "name" too, though they hold ids; the load walks them without
    // looking at what they are called.
    pugi::xml_node branches = node.append_child("waiting_for_branch_script_ids");
    for (const std::int32_t id : run_info.waiting_for_branch_script_ids) {
        branches.append_child("name").append_attribute("val").set_value(id);
    }
    // The index is left out when the line has no command to go on at, and LoadFromData takes its
    // absence as exactly that, not as command 0.
    if (run_info.continue_parsing_command_index)
        _resume_path.SaveToData(node, *run_info.continue_parsing_command_index);

    pugi::xml_node varsNode = node.append_child("Variables");
    for (const auto& varPair : Variables.getCurVal(true)) {
        // Only variables of the local range may be in this map. One with another range fails the
        // whole save instead of being left out.
        if (!TDL_CHECK_AS(varPair.second.range == VNVarRange::TEMP_LOCAL,
                          "varPair.second.range == VNVarRange::TEMP_LOCAL")) {
            return false;
        }
        if (!TDL_CHECK_AS(varPair.second.SaveObjToData(varsNode, varPair.first),
                          "varPair.second.SaveObjToData(varsNode, varPair.first.c_str())")) {
            return false;
        }
    }
    return true;
}

std::shared_ptr<Parser> Parser::CreateFromData(const pugi::xml_node& parser_node) {
    if (!TDL_CHECK_AS(tstring(NHelperXML::fromXml(parser_node.name())) == L"Parser",
                      "tstring(parser_node.name()) == L\"Parser\"")) {
        return nullptr;
    }
    const NFilepath path(readTextAttribute(parser_node, "script_filepath"));
    const std::int32_t readlineno = parser_node.attribute("readlineno").as_int(0);
    const auto type = static_cast<ScriptType>(parser_node.attribute("script_type").as_int(0));
    std::shared_ptr<Parser> obj = Create(readTextAttribute(parser_node, "script_custom_id"), path, type);
    if (!TDL_CHECK_AS(obj != nullptr, "obj")) return nullptr;

    obj->_script_delay_ms_total = parser_node.attribute("_script_delay_ms_total").as_double(0);
    obj->_script_delay_ms_passed = parser_node.attribute("_script_delay_ms_passed").as_double(0);
    RunInfo& run = obj->run_info;
    run.starting_point = readTextAttribute(parser_node, "starting_point");
    // Without this attribute the parser loads with parsing disallowed, and in gameplay mode
    // Continue then returns before it reads a line.
    run.allow_parse.setCurVal(parser_node.attribute("allow_parse").as_bool(false));
    run.using_macros.setCurVal(parser_node.attribute("using_macros").as_bool(false));
    run.auto_on_camera.setCurVal(parser_node.attribute("auto_on_camera").as_bool(false));
    run.last_line_tried_blank_autowait.setCurVal(parser_node.attribute("last_line_tried_blank_autowait").as_int(0));
    // The saved values below replace those the jump records at the same key.
    obj->ResumeAtLine(readlineno + 1);
    obj->_previous_command_result.setCurVal(CommandResult{parser_node.attribute("_previous_command_result").as_int(0)});
    // The state passes the usual rules of setParserState: outside gameplay mode a saved wait state
    // is accepted without being stored, and a refusal is ignored, leaving the state that the jump
    // ended in.
    std::ignore = obj->setParserState(
        static_cast<ParserState>(static_cast<std::uint8_t>(parser_node.attribute("parser_state").as_int(0))));
    obj->parsing_scenario.setCurVal(parser_node.attribute("parsing_scenario").as_bool(false));
    obj->wait_btn_prefix.setCurVal(readTextAttribute(parser_node, "wait_btn_prefix"));

    auto& waitNames = obj->_wait_obj_names.getCurVal(true);
    for (const pugi::xml_node& name : parser_node.child("_wait_obj_names").children()) {
        waitNames.insert(readTextAttribute(name, "val"));
    }

    run.source_script_id = Id(parser_node, "source_script_id");
    run.unique_id = Id(parser_node, "unique_id");
    run.created_at = readTextAttribute(parser_node, "created_at");
    for (const pugi::xml_node& id : parser_node.child("waiting_for_branch_script_ids").children()) {
        run.waiting_for_branch_script_ids.insert(id.attribute("val").as_int(0));
    }
    // A parser that waits stands before its line: the line it goes on with follows its saved one.
    run.continue_parsing_command_index = obj->_resume_path.LoadFromData(
        parser_node, CParserMgr::ScriptLinePlace(obj->_filepath_from_tdl_top.GetText(), readlineno + 1));

    // Saved variables win over those of the same name already in the map, while ones the slot does
    // not mention stay.
    Vars& vars = obj->Variables.getCurVal(true);
    for (const pugi::xml_node& var : parser_node.child("Variables").children()) {
        vars.insert_or_assign(readTextAttribute(var, "name"), VNVar::CreateFromData(var));
    }
    return obj;
}

}  // namespace tdl
