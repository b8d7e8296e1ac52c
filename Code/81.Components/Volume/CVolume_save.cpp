/*
 * Saves a volume as the "val" attribute of its own element and restores it, starting from 0 before
 * the attribute is read.
 */
#include <pugixml.hpp>

#include "81.Components/Volume/CVolume.h"
#include "90.Utility/Math/ComponentAttributes.h"

namespace tdl {

void CVolume::SaveToData(pugi::xml_node& components) const {
    CoreMath::WriteComponent(components.append_child("CVolume"), "val", val);
}

std::unique_ptr<CVolume> CVolume::CreateFromData(const pugi::xml_node& component_node) {
    if (!IsOwnElement(component_node, "CVolume")) return nullptr;
    auto volume = std::make_unique<CVolume>();
    CoreMath::ReadComponent(component_node, "val", volume->val);
    return volume;
}

}  // namespace tdl
