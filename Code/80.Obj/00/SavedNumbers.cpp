/*
 * Reads floats, vectors and colours from XML, passing each number through one finite check.
 */
#include "80.Obj/00/SavedNumbers.h"

#include <pugixml.hpp>

#include <cmath>

#include "90.Utility/Math/NumberText.h"

namespace tdl::SavedNumbers {

namespace {

float Finite(float value) { return std::isfinite(value) ? value : 0.f; }

}  // namespace

float ReadFloat(const pugi::xml_node& node, const char* name) {
    // Checked after the narrowing to float, so a value that becomes infinite there reads as 0 too.
    return Finite(static_cast<float>(CoreMath::ParseNumberPrefix(node.attribute(name).value())));
}

void ReadVector(const pugi::xml_node& parent, const char* name, CoreMath::Vector3<float>& value) {
    value.LoadFromData(parent.child(name));
    // Each part is checked alone: (nan, 2, 3) becomes (0, 2, 3).
    value = {Finite(value.x), Finite(value.y), Finite(value.z)};
}

void ReadColour(const pugi::xml_node& parent, const char* name, CoreMath::Colour& value) {
    value.LoadFromData(parent.child(name));
    value = {Finite(value.r), Finite(value.g), Finite(value.b), Finite(value.a)};
}

}  // namespace tdl::SavedNumbers
