#include "90.Utility/Math/Vector3.h"

#include <pugixml.hpp>

#include "90.Utility/Check/FailedCheck.h"
#include "90.Utility/Math/ComponentAttributes.h"

namespace tdl::CoreMath {

template <class T>
Vector3<T>::Vector3(pugi::xml_node node) {
    LoadFromData(node);
}

// A missing attribute reads as 0 whatever the vector held, so a saved value always comes
// back the same; an empty node is the caller's mistake and leaves the vector as it was.
//
// Failed-check reports of broken save data name this file and line, so the check stays on
// line 22.
template <class T>
void Vector3<T>::LoadFromData(pugi::xml_node node) {
    if (!TDL_CHECK(!node.empty())) return;
    ReadComponent(node, "x", x);
    ReadComponent(node, "y", y);
    ReadComponent(node, "z", z);
}

template <class T>
void Vector3<T>::SaveToData(pugi::xml_node node) const {
    WriteComponent(node, "x", x);
    WriteComponent(node, "y", y);
    WriteComponent(node, "z", z);
}

template struct Vector3<int>;
template struct Vector3<float>;
template struct Vector3<bool>;

}  // namespace tdl::CoreMath
