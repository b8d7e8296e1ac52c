/*
 * Writes a timer's state into a "properties" child of its "obj" element and builds a timer back
 * from it. Loading makes the timer from the saved name, expression and command, lets the base read
 * the common object data, and then puts the saved numbers over what Make worked out, so that order
 * has to stay.
 */
#include <pugixml.hpp>

#include "80.Obj/System/Timer/NTimer.h"
#include "89.Misc/Helper_xml.h"
#include "90.Utility/Check/FailedCheck.h"

namespace tdl {

pugi::xml_node NTimer::SaveObjToData(pugi::xml_node& obj_node) {
    NObj::SaveObjToData(obj_node);
    _objState.trimToCurLine();
    const sTimer& state = CurrentState();
    pugi::xml_node properties = obj_node.append_child("properties");
    properties.append_attribute("repeat").set_value(state.repeat);
    NHelperXML::appendTextAttribute(properties, "duration_ms_eval_expression", state.duration_ms_eval_expression);
    properties.append_attribute("duration_ms").set_value(state.duration_ms);
    properties.append_attribute("passed_ms").set_value(state.passed_ms);
    NHelperXML::appendTextAttribute(properties, "exec_cmd", state.exec_cmd);
    // Zero is the field's default and also what a missing attribute reads as, so leaving it out
    // loads back the same.
    if (state.exec_cmd_macros_seen != 0) {
        properties.append_attribute("exec_cmd_macros_seen") = state.exec_cmd_macros_seen;
    }
    return properties;
}

std::shared_ptr<NTimer> NTimer::CreateFromData(const pugi::xml_node& obj_node) {
    if (!TDL_CHECK_AS_IN(!obj_node.empty(), "obj_node", "CreateFromData")) return nullptr;
    const pugi::xml_node properties = obj_node.child("properties");
    using NHelperXML::readTextAttribute;
    // The saved duration counts, whatever the expression evaluates to now.
    bool evaluated = false;
    auto timer = Make(readTextAttribute(obj_node, "name"), properties.attribute("repeat").as_bool(false),
                      readTextAttribute(properties, "duration_ms_eval_expression"),
                      readTextAttribute(properties, "exec_cmd"), evaluated);
    if (!TDL_CHECK_AS_IN(timer->InitFromData(obj_node), "obj->InitFromData(obj_node)", "CreateFromData")) {
        return nullptr;
    }
    // A timer saved with duration_ms 5000 and passed_ms 1200 comes back with 3800 ms to go,
    // whatever its expression would give at the load.
    sTimer& state = timer->GetState(NStateGetMethod::PUSH);
    state.duration_ms = NHelperXML::readNumberAttribute<float>(properties, "duration_ms");
    state.passed_ms = NHelperXML::readNumberAttribute<float>(properties, "passed_ms");
    state.exec_cmd_macros_seen = properties.attribute("exec_cmd_macros_seen").as_ullong();
    return timer;
}

}  // namespace tdl
