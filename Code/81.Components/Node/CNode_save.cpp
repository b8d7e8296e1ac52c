/*
 * Writes the two destroy fields of a node to a CNode element and reads them back. The link to the
 * parent is not part of what is written.
 */
#include <pugixml.hpp>

#include "81.Components/Node/CNode.h"
#include "89.Misc/Helper_xml.h"

namespace tdl {

void CNode::SaveToData(pugi::xml_node& components) const {
    pugi::xml_node node = components.append_child("CNode");
    NHelperXML::appendTextAttribute(node, "_on_destroy", _on_destroy);
    // Zero is left out: as_ullong gives 0 for a missing attribute, so the value still survives the
    // round trip.
    if (_on_destroy_macros_seen != 0) node.append_attribute("_on_destroy_macros_seen") = _on_destroy_macros_seen;
}

std::unique_ptr<CNode> CNode::CreateFromData(const pugi::xml_node& component_node) {
    if (!IsOwnElement(component_node, "CNode")) return nullptr;
    auto node = std::make_unique<CNode>();
    node->_on_destroy = NHelperXML::readTextAttribute(component_node, "_on_destroy");
    node->_on_destroy_macros_seen = component_node.attribute("_on_destroy_macros_seen").as_ullong();
    return node;
}

}  // namespace tdl
