/*
 * Saves and loads a colour as a "_val" child inside the component's own element, leaving the
 * channel format to the colour type. Only the own colour is stored, not the inherited opacity.
 */
#include <pugixml.hpp>

#include "81.Components/Colour/CColour.h"

namespace tdl {

void CColour::SaveToData(pugi::xml_node& components) const {
    _val.SaveToData(components.append_child("CColour").append_child("_val"));
}

std::unique_ptr<CColour> CColour::CreateFromData(const pugi::xml_node& component_node) {
    if (!IsOwnElement(component_node, "CColour")) return nullptr;
    auto colour = std::make_unique<CColour>();
    colour->_val.LoadFromData(component_node.child("_val"));
    return colour;
}

}  // namespace tdl
