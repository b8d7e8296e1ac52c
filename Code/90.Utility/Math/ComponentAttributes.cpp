#include "90.Utility/Math/ComponentAttributes.h"

#include <pugixml.hpp>

#include <cstdint>

#include "90.Utility/Math/NumberText.h"

namespace tdl::CoreMath {

void ReadComponent(pugi::xml_node node, const char* name, float& component) {
    // pugixml reads floats with the C library, which follows the process locale.
    component = static_cast<float>(ParseNumberPrefix(node.attribute(name).value()));
}

void ReadComponent(pugi::xml_node node, const char* name, int& component) {
    // Read wide and keep the low 32 bits, so "4294967297" reads as 1.
    component = static_cast<std::int32_t>(node.attribute(name).as_llong(0));
}

void ReadComponent(pugi::xml_node node, const char* name, bool& component) {
    component = node.attribute(name).as_bool(false);
}

void WriteComponent(pugi::xml_node node, const char* name, float component) {
    node.append_attribute(name).set_value(FormatGeneral(component, 9).c_str());
}

void WriteComponent(pugi::xml_node node, const char* name, int component) {
    node.append_attribute(name).set_value(component);
}

void WriteComponent(pugi::xml_node node, const char* name, bool component) {
    node.append_attribute(name).set_value(component ? "true" : "false");
}

}  // namespace tdl::CoreMath
