/*
 * Stores a two-colour gradient in a node the caller supplies and reads it back. No element of its
 * own is created, so two gradients saved into the same node would share child names.
 */
#include "81.Components/Colour/GradientColour.h"

#include <pugixml.hpp>

#include "90.Utility/Math/ComponentAttributes.h"

namespace tdl {

GradientColour::GradientColour(pugi::xml_node node) { LoadFromData(node); }

void GradientColour::SaveToData(pugi::xml_node node) const {
    colour0.SaveToData(node.append_child("colour0"));
    CoreMath::WriteComponent(node, "colour0_stop", colour0_stop);
    colour1.SaveToData(node.append_child("colour1"));
}

void GradientColour::LoadFromData(pugi::xml_node node) {
    colour0.LoadFromData(node.child("colour0"));
    CoreMath::ReadComponent(node, "colour0_stop", colour0_stop);
    colour1.LoadFromData(node.child("colour1"));
}

}  // namespace tdl
