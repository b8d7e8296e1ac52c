#include <pugixml.hpp>

#include "80.Obj/System/VarChecker/NVarChecker.h"
#include "88.Managers/VarParserMgr/CheckText.h"
#include "89.Misc/Helper.h"

namespace tdl {

pugi::xml_node NVarChecker::SaveObjToData(pugi::xml_node& obj_node) {
    NObj::SaveObjToData(obj_node);
    pugi::xml_node properties = obj_node.append_child("properties");
    properties.append_attribute("_check_var_equation") = NHelper::wideToUtf8(_check_var_equation).c_str();
    properties.append_attribute("_check_var_previous_value") = NHelper::wideToUtf8(_check_var_previous_value).c_str();
    properties.append_attribute("_command_on_var_update") = NHelper::wideToUtf8(_command_on_var_update).c_str();
    return properties;
}

std::shared_ptr<NVarChecker> NVarChecker::CreateFromData(const pugi::xml_node& obj_node) {
    if (!TDL_CHECK_AS_IN(!obj_node.empty(), "obj_node", "CreateFromData")) return nullptr;
    const pugi::xml_node properties = obj_node.child("properties");
    const auto text = [](const pugi::xml_attribute& attribute) { return NHelper::utf8ToWide(attribute.as_string()); };
    auto obj = Create(text(obj_node.attribute("name")), text(properties.attribute("_check_var_equation")),
                      text(properties.attribute("_command_on_var_update")));
    if (!TDL_CHECK_AS_IN(obj != nullptr, "obj", "CreateFromData")) return nullptr;
    if (!TDL_CHECK_AS_IN(obj->InitFromData(obj_node), "obj->InitFromData(obj_node)", "CreateFromData")) return nullptr;
    obj->_check_var_previous_value = text(properties.attribute("_check_var_previous_value"));
    return obj;
}

}  // namespace tdl
