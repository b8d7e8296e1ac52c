#include "90.Utility/Math/ColourRGBA.h"

#include <pugixml.hpp>

#include "90.Utility/Check/FailedCheck.h"
#include "90.Utility/Math/ComponentAttributes.h"

namespace tdl::CoreMath {

Colour::Colour(pugi::xml_node node) {
    LoadFromData(node);
}

// The channels go out in the order r, g, b, a; readers look them up by name.
void Colour::SaveToData(pugi::xml_node node) const {
    WriteComponent(node, "r", r);
    WriteComponent(node, "g", g);
    WriteComponent(node, "b", b);
    WriteComponent(node, "a", a);
}

// Every channel is read, present or not: a colour saved without alpha must come back
// transparent, not keep whatever alpha the object had before the load.
//
// An empty node is the caller's mistake and leaves the colour as it was (opaque white for
// a colour made from the node).
//
// Failed-check reports of broken save data name this file and line, so the check stays on
// line 31.
void Colour::LoadFromData(pugi::xml_node node) {
    if (!TDL_CHECK(!node.empty())) return;
    ReadComponent(node, "r", r);
    ReadComponent(node, "g", g);
    ReadComponent(node, "b", b);
    ReadComponent(node, "a", a);
}

}  // namespace tdl::CoreMath
