/*
 * Writes a mask link as name and apply type and reads it back, leaving the object pointer out.
 */
#include <pugixml.hpp>

#include "81.Components/Mask/CMask.h"
#include "89.Misc/Helper_xml.h"

namespace tdl {

void CMask::SaveToData(pugi::xml_node& components) const {
    pugi::xml_node node = components.append_child("CMask");
    NHelperXML::appendTextAttribute(node, "mask_name", mask_name);
    node.append_attribute("apply_type") = apply_type;
}

std::unique_ptr<CMask> CMask::CreateFromData(const pugi::xml_node& component_node) {
    if (!IsOwnElement(component_node, "CMask")) return nullptr;
    auto mask = std::make_unique<CMask>();
    // mask_obj stays null here, yet a non-empty name already makes Clips() true.
    mask->mask_name = NHelperXML::readTextAttribute(component_node, "mask_name");
    mask->apply_type = component_node.attribute("apply_type").as_int();
    return mask;
}

}  // namespace tdl
