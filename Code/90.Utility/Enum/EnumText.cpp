/*
 * Turns enum values into text by a linear search through a table of names that the caller
 * supplies.
 */
#include "90.Utility/Enum/EnumText.h"

#include <algorithm>
#include <ostream>

namespace tdl {

std::string_view FindEnumName(std::span<const EnumName> names, std::int64_t value) {
    // With duplicate values the first entry wins.
    const auto named = std::find_if(names.begin(), names.end(), [&](const EnumName& n) { return n.value == value; });
    return named == names.end() ? std::string_view{} : named->name;
}

std::string EnumText(std::string_view type, std::span<const EnumName> names, std::int64_t value) {
    const std::string_view name = FindEnumName(names, value);
    // An entry with an empty name counts as unnamed too: type "Color" and value 7 give "Color(7)".
    if (name.empty()) return std::string(type) + "(" + std::to_string(value) + ")";
    return std::string(type) + "::" + std::string(name);
}

void WriteEnumText(std::ostream* os, const std::string& text) { *os << text; }

}  // namespace tdl
