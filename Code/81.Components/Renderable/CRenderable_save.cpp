/*
 * Stores a renderable as one flat CRenderable element and reads it back. Both directions walk the
 * same table of keys and member pointers, so a blend field added to the table is written and read
 * alike.
 */
#include <pugixml.hpp>

#include "81.Components/Renderable/CRenderable.h"

namespace tdl {

namespace {

// The blend record's fields with their save keys, in the order they are written.
constexpr std::pair<const char*, std::int32_t BlendMode::*> kBlendKeys[] = {
    {"blendMode.rgbSrcFactor", &BlendMode::rgbSrcFactor},     {"blendMode.rgbDstFactor", &BlendMode::rgbDstFactor},
    {"blendMode.rgbEquation", &BlendMode::rgbEquation},       {"blendMode.alphaSrcFactor", &BlendMode::alphaSrcFactor},
    {"blendMode.alphaDstFactor", &BlendMode::alphaDstFactor}, {"blendMode.alphaEquation", &BlendMode::alphaEquation},
};

}  // namespace

void CRenderable::SaveToData(pugi::xml_node& components) const {
    pugi::xml_node node = components.append_child("CRenderable");
    node.append_attribute("_camera_relationship") = static_cast<int>(_camera_relationship);
    node.append_attribute("_same_z_resolution") = _same_z_resolution;
    // The member pointer picks the field: for an object with BlendAlpha, the key
    // "blendMode.rgbEquation" gets 32774.
    for (const auto& [key, field] : kBlendKeys) node.append_attribute(key) = blendMode.*field;
}

std::unique_ptr<CRenderable> CRenderable::CreateFromData(const pugi::xml_node& component_node) {
    if (!IsOwnElement(component_node, "CRenderable")) return nullptr;
    auto renderable = std::make_unique<CRenderable>();
    // The number is not checked against the enum's names; one without a name is kept as it is and
    // written out again by the next save.
    renderable->_camera_relationship =
        static_cast<CameraRelationship>(component_node.attribute("_camera_relationship").as_int());
    renderable->_same_z_resolution = component_node.attribute("_same_z_resolution").as_int();
    for (const auto& [key, field] : kBlendKeys) renderable->blendMode.*field = component_node.attribute(key).as_int();
    return renderable;
}

}  // namespace tdl
