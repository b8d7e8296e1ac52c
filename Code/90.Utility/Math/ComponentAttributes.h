#pragma once

namespace pugi {
class xml_node;
}

namespace tdl::CoreMath {

// One component of a small value type as an attribute of an XML element. Reading answers 0
// (false) for a missing attribute or a text that is no number, whatever the component held.
// Writing appends a new attribute and never replaces one: floats at 9 significant digits,
// ints in decimal, bools as "true" or "false".
void ReadComponent(pugi::xml_node node, const char* name, float& component);
void ReadComponent(pugi::xml_node node, const char* name, int& component);
void ReadComponent(pugi::xml_node node, const char* name, bool& component);
void WriteComponent(pugi::xml_node node, const char* name, float component);
void WriteComponent(pugi::xml_node node, const char* name, int component);
void WriteComponent(pugi::xml_node node, const char* name, bool component);

}  // namespace tdl::CoreMath
