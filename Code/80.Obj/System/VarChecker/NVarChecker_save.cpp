/*
 * Writes a variable checker's expression, last seen text and command into "properties" and builds
 * a checker back through Create, so a loaded one passes the same empty-input test and makes the
 * same first run as a new one.
 */
#include <pugixml.hpp>

#include "80.Obj/System/VarChecker/NVarChecker.h"
#include "89.Misc/Helper_xml.h"
#include "90.Utility/Check/FailedCheck.h"

namespace tdl {

pugi::xml_node NVarChecker::SaveObjToData(pugi::xml_node& obj_node) {
    NObj::SaveObjToData(obj_node);
    pugi::xml_node properties = obj_node.append_child("properties");
    NHelperXML::appendTextAttribute(properties, "_check_var_equation", _check_var_equation);
    NHelperXML::appendTextAttribute(properties, "_check_var_previous_value", _check_var_previous_value);
    NHelperXML::appendTextAttribute(properties, "_command_on_var_update", _command_on_var_update);
    // A missing attribute reads as 0, so a zero need not be written.
    if (_command_on_var_update_macros_seen != 0) {
        properties.append_attribute("_command_on_var_update_macros_seen") = _command_on_var_update_macros_seen;
    }
    return properties;
}

std::shared_ptr<NVarChecker> NVarChecker::CreateFromData(const pugi::xml_node& obj_node) {
    if (!TDL_CHECK_AS_IN(!obj_node.empty(), "obj_node", "CreateFromData")) return nullptr;
    const pugi::xml_node properties = obj_node.child("properties");
    using NHelperXML::readTextAttribute;
    auto obj = Create(readTextAttribute(obj_node, "name"), readTextAttribute(properties, "_check_var_equation"),
                      readTextAttribute(properties, "_command_on_var_update"),
                      properties.attribute("_command_on_var_update_macros_seen").as_ullong());
    if (!TDL_CHECK_AS_IN(obj != nullptr, "obj", "CreateFromData")) return nullptr;
    if (!TDL_CHECK_AS_IN(obj->InitFromData(obj_node), "obj->InitFromData(obj_node)", "CreateFromData")) return nullptr;
    // Has to follow Create, which set this to the value of the moment. With "3" saved and "4"
    // evaluated now, the next check in play mode sees a change.
    obj->_check_var_previous_value = readTextAttribute(properties, "_check_var_previous_value");
    return obj;
}

}  // namespace tdl
