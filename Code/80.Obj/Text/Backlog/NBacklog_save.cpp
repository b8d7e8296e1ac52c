/*
 * Saves the common object data and the button resources, and loads them in that order. A loaded
 * backlog starts without lines, text box or rows; its Update looks the box up by the name in the
 * system variables and then builds the view from these resources.
 */
#include <pugixml.hpp>

#include "80.Obj/Text/Backlog/NBacklog.h"
#include "90.Utility/Check/FailedCheck.h"

namespace tdl {

pugi::xml_node NBacklog::SaveObjToData(pugi::xml_node& obj_node) {
    NObj::SaveObjToData(obj_node);
    pugi::xml_node properties = obj_node.append_child("properties");
    UIBasicRes::SaveToData(properties, resources);
    return properties;
}

std::shared_ptr<NBacklog> NBacklog::CreateFromData(const pugi::xml_node& obj_node) {
    if (!TDL_CHECK_AS_IN(!obj_node.empty(), "obj_node", "CreateFromData")) return nullptr;
    auto obj = std::make_shared<NBacklog>();
    if (!TDL_CHECK_AS_IN(obj->InitFromData(obj_node), "obj->InitFromData(obj_node)", "CreateFromData")) return nullptr;
    const std::optional<UIBasicRes> saved = UIBasicRes::InitFromData(obj_node.child("properties"));
    if (!TDL_CHECK_AS_IN(saved.has_value(), "resources", "CreateFromData")) return nullptr;
    obj->resources = *saved;
    return obj;
}

}  // namespace tdl
