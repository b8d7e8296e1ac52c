/*
 * Writes a terrain as one child element and rebuilds it from that element.
 */
#include <pugixml.hpp>

#include "81.Components/Terrain/CTerrain.h"
#include "90.Utility/Math/ComponentAttributes.h"

namespace tdl {

void CTerrain::SaveToData(pugi::xml_node& components) const {
    // The element name must match the one CreateFromData checks, or the saved terrain is refused
    // on load.
    CoreMath::WriteComponent(components.append_child("CTerrain"), "height_offset", height_offset);
}

std::unique_ptr<CTerrain> CTerrain::CreateFromData(const pugi::xml_node& component_node) {
    if (!IsOwnElement(component_node, "CTerrain")) return nullptr;
    auto terrain = std::make_unique<CTerrain>();
    CoreMath::ReadComponent(component_node, "height_offset", terrain->height_offset);
    return terrain;
}

}  // namespace tdl
