/*
 * Saves the four text fields of a state loop and reads them back. One table pairs each attribute
 * name with its field and drives both directions, so a field added there is both saved and loaded.
 * Loading only fills the state; the script starts at a later fixed step.
 */
#include <pugixml.hpp>

#include <utility>

#include "80.Obj/System/StateLoop/NStateLoop.h"
#include "89.Misc/Helper_xml.h"
#include "90.Utility/Check/FailedCheck.h"

namespace tdl {

namespace {
// The attributes of "properties", in their order.
constexpr std::pair<const char*, tstring sStateLoop::*> kFields[] = {
    {"parent_name", &sStateLoop::parent_name},
    {"loop_cmd_filepath", &sStateLoop::loop_cmd_filepath},
    {"loop_cmd_bookmark_prefix", &sStateLoop::loop_cmd_bookmark_prefix},
    {"state", &sStateLoop::state},
};
}  // namespace

pugi::xml_node NStateLoop::SaveObjToData(pugi::xml_node& obj_node) {
    NObj::SaveObjToData(obj_node);
    _objState.trimToCurLine();
    sStateLoop& state = CurrentState();
    // The element returned is "properties", not the one the base class gives.
    pugi::xml_node properties = obj_node.append_child("properties");
    for (const auto& [attribute, field] : kFields) NHelperXML::appendTextAttribute(properties, attribute, state.*field);
    return properties;
}

std::shared_ptr<NStateLoop> NStateLoop::CreateFromData(const pugi::xml_node& obj_node) {
    if (!TDL_CHECK_AS_IN(!obj_node.empty(), "obj_node", "CreateFromData")) return nullptr;
    auto loop = std::make_shared<NStateLoop>(NHelperXML::readTextAttribute(obj_node, "name"));
    if (!TDL_CHECK_AS_IN(loop->InitFromData(obj_node), "obj->InitFromData(obj_node)", "CreateFromData")) {
        return nullptr;
    }
    const pugi::xml_node properties = obj_node.child("properties");
    sStateLoop& state = loop->GetState(NStateGetMethod::PUSH);
    // Runs after InitFromData, on the state just pushed. The prefix and state are taken as saved,
    // since Create had already stripped their quotes.
    for (const auto& [attribute, field] : kFields) state.*field = NHelperXML::readTextAttribute(properties, attribute);
    return loop;
}

}  // namespace tdl
