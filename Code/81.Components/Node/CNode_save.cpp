#include <pugixml.hpp>

#include "81.Components/Node/CNode.h"
#include "89.Misc/Helper.h"

namespace tdl {

void CNode::SaveToData(pugi::xml_node& components) const {
    components.append_child("CNode").append_attribute("_on_destroy") = NHelper::wideToUtf8(_on_destroy).c_str();
}

std::unique_ptr<CNode> CNode::CreateFromData(const pugi::xml_node& component_node) {
    if (!IsOwnElement(component_node, "CNode")) return nullptr;
    auto node = std::make_unique<CNode>();
    node->_on_destroy = NHelper::utf8ToWide(component_node.attribute("_on_destroy").as_string());
    return node;
}

}  // namespace tdl
