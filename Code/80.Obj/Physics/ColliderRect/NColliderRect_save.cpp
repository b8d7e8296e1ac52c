/*
 * Restores a collider object from its saved element: the object is made under the saved name
 * first, then InitFromData fills it, and a refusal at either check gives null.
 */
#include <pugixml.hpp>

#include "80.Obj/Physics/ColliderRect/NColliderRect.h"
#include "89.Misc/Helper_xml.h"
#include "90.Utility/Check/FailedCheck.h"

namespace tdl {

std::shared_ptr<NColliderRect> NColliderRect::CreateFromData(const pugi::xml_node& obj_node) {
    if (!TDL_CHECK_AS_IN(!obj_node.empty(), "obj_node", "CreateFromData")) return nullptr;
    auto obj = std::make_shared<NColliderRect>(NHelperXML::readTextAttribute(obj_node, "name"));
    if (!TDL_CHECK_AS_IN(obj->InitFromData(obj_node), "obj->InitFromData(obj_node)", "CreateFromData")) return nullptr;
    return obj;
}

}  // namespace tdl
