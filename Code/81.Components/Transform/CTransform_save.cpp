/*
 * Stores a transform in script terms, with depth r and percent scale, and rebuilds it through the
 * setters, so z and the raw scale are derived again on load. The matrices and the camera flag are
 * not written; a loaded transform starts with their defaults.
 */
#include <pugixml.hpp>

#include <cmath>

#include "81.Components/Transform/CTransform.h"
#include "90.Utility/Math/ComponentAttributes.h"

namespace tdl {

void CTransform::SaveToData(pugi::xml_node& components) const {
    pugi::xml_node node = components.append_child("CTransform");
    GetBounds().SaveToData(node.append_child("bounds"));
    _origin.SaveToData(node.append_child("origin"));
    GetXYR().SaveToData(node.append_child("xyr"));
    _rotation.SaveToData(node.append_child("rotation"));
    CoreMath::WriteComponent(node, "_scale_multiplier", _scale_multiplier);
    GetScale().SaveToData(node.append_child("scale"));
}

std::unique_ptr<CTransform> CTransform::CreateFromData(const pugi::xml_node& component_node) {
    if (!IsOwnElement(component_node, "CTransform")) return nullptr;
    auto transform = std::make_unique<CTransform>();
    transform->SetBounds(Vec3(component_node.child("bounds")));
    transform->SetOrigin(Vec3(component_node.child("origin")));
    transform->SetXYR(Vec3(component_node.child("xyr")));
    transform->SetRotation(Vec3(component_node.child("rotation")));
    float multiplier = 0.f;
    CoreMath::ReadComponent(component_node, "_scale_multiplier", multiplier);
    // Every scale is divided by the multiplier: a save without one (or with 0) counts raw
    // scale 1 as 100 percent, as a new transform does.
    if (multiplier == 0.f || !std::isfinite(multiplier)) multiplier = 1.f;
    // Must precede SetScale, which converts percent with the multiplier in force: 50 percent at
    // multiplier 0.5 gives raw 0.25.
    transform->SetScaleMultiplier(multiplier);
    transform->SetScale(Vec3(component_node.child("scale")));
    return transform;
}

}  // namespace tdl
