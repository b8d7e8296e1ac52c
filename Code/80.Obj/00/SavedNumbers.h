#pragma once

#include "90.Utility/Math/ColourRGBA.h"
#include "90.Utility/Math/Vector3.h"

namespace pugi {
class xml_node;
}

// Numbers of an object's "properties" element read back from a save. A number that is not
// finite (a hand-edited "nan" or "inf") reads as a missing one, so it never reaches the
// arithmetic of a frame.
namespace tdl::SavedNumbers {

// The attribute's float; 0 when it is missing or not finite.
float ReadFloat(const pugi::xml_node& node, const char* name);
// The child element's attributes "x", "y", "z"; a missing element fails the vector's check
// and leaves `value` as it was, a missing or non-finite attribute reads 0.
void ReadVector(const pugi::xml_node& parent, const char* name, CoreMath::Vector3<float>& value);
// The same for a colour's "r", "g", "b", "a".
void ReadColour(const pugi::xml_node& parent, const char* name, CoreMath::Colour& value);

}  // namespace tdl::SavedNumbers
