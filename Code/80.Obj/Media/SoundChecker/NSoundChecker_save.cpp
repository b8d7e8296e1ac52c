/*
 * Stores a checker's trigger time, command and target in a "properties" child and rebuilds it from
 * there. The command is kept as written, so a loaded checker evaluates it when it fires.
 */
#include <pugixml.hpp>

#include "80.Obj/Media/SoundChecker/NSoundChecker.h"
#include "89.Misc/Helper_xml.h"
#include "90.Utility/Check/FailedCheck.h"

namespace tdl {

pugi::xml_node NSoundChecker::SaveObjToData(pugi::xml_node& obj_node) {
    NObj::SaveObjToData(obj_node);
    pugi::xml_node properties = obj_node.append_child("properties");
    properties.append_attribute("_command_trigger_ms") = _command_trigger_ms;
    NHelperXML::appendTextAttribute(properties, "_command", _command);
    // Zero is left out; reading the missing attribute gives 0 again.
    if (_command_macros_seen != 0) properties.append_attribute("_command_macros_seen") = _command_macros_seen;
    _target.SaveToData(properties);
    return properties;
}

std::shared_ptr<NSoundChecker> NSoundChecker::CreateFromData(const pugi::xml_node& obj_node) {
    if (!TDL_CHECK_AS(!obj_node.empty(), "obj_node")) return nullptr;
    const tstring name = NHelperXML::readTextAttribute(obj_node, "name");
    const pugi::xml_node properties = obj_node.child("properties");
    auto obj = std::make_shared<NSoundChecker>(name);
    // Comes before the base data: a checker whose target cannot be read is dropped without loading
    // the rest.
    if (!obj->_target.LoadFromData(properties, L"sound_checker", name)) return nullptr;
    if (!TDL_CHECK_AS(obj->InitFromData(obj_node), "obj->InitFromData(obj_node)")) return nullptr;
    // A missing time reads as 0, which a position of 0 or more has already reached.
    obj->_command_trigger_ms = properties.attribute("_command_trigger_ms").as_float(0.f);
    obj->_command = NHelperXML::readTextAttribute(properties, "_command");
    obj->_command_macros_seen = properties.attribute("_command_macros_seen").as_ullong();
    return obj;
}

}  // namespace tdl
