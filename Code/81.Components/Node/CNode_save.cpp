#include <pugixml.hpp>

#include "81.Components/Node/CNode.h"
#include "89.Misc/Helper_xml.h"

namespace tdl {

void CNode::SaveToData(pugi::xml_node& components) const {
    NHelperXML::appendTextAttribute(components.append_child("CNode"), "_on_destroy", _on_destroy);
}

std::unique_ptr<CNode> CNode::CreateFromData(const pugi::xml_node& component_node) {
    if (!IsOwnElement(component_node, "CNode")) return nullptr;
    auto node = std::make_unique<CNode>();
    node->_on_destroy = NHelperXML::readTextAttribute(component_node, "_on_destroy");
    return node;
}

}  // namespace tdl
