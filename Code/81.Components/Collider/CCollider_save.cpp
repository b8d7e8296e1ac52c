/*
 * Writes a collider's data to one XML element and reads it back into a new collider. Size and
 * offset are child elements, the other values attributes, and both functions have to agree on
 * which is which.
 */
#include <pugixml.hpp>

#include "81.Components/Collider/CCollider.h"
#include "90.Utility/Math/ComponentAttributes.h"

namespace tdl {

void CCollider::SaveToData(pugi::xml_node& components) const {
    pugi::xml_node node = components.append_child("CCollider");
    node.append_attribute("shape") = static_cast<int>(_data.shape);
    node.append_attribute("active") = _data.active;
    node.append_attribute("group_id") = _data.group_id;
    _data.size.SaveToData(node.append_child("size"));
    _data.rect_offset.SaveToData(node.append_child("rect_offset"));
    CoreMath::WriteComponent(node, "radius", _data.radius);
    node.append_attribute("accept_collision_type") = _data.accept_collision_type;
    node.append_attribute("prevent_entry") = _data.prevent_entry;
}

std::unique_ptr<CCollider> CCollider::CreateFromData(const pugi::xml_node& component_node) {
    if (!IsOwnElement(component_node, "CCollider")) return nullptr;
    auto collider = std::make_unique<CCollider>();
    Data& data = collider->_data;
    // The number is not checked: one without a name is kept and saved again as it is, but the
    // geometry getters refuse it.
    data.shape = static_cast<ColliderType>(component_node.attribute("shape").as_int());
    // This replaces the default of true, so an element without the attribute loads as an inactive
    // collider.
    data.active = component_node.attribute("active").as_bool();
    data.group_id = component_node.attribute("group_id").as_uint();
    data.size.LoadFromData(component_node.child("size"));
    data.rect_offset.LoadFromData(component_node.child("rect_offset"));
    CoreMath::ReadComponent(component_node, "radius", data.radius);
    data.accept_collision_type = component_node.attribute("accept_collision_type").as_int();
    data.prevent_entry = component_node.attribute("prevent_entry").as_bool();
    return collider;
}

}  // namespace tdl
