#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "90.Utility/Enum/EnumText.h"

namespace tdl {

// The kind of a scene object, one per row of ObjectTypes.def. Save files store the number
// ("nType"), so the values are fixed; the enumerators are the kinds' built-in script names.
enum class NType : std::uint8_t {
#define TDL_OBJECT_TYPE(name, number, loader, creatingCommand) name = number,
#include "80.Obj/00/ObjectTypes.def"
#undef TDL_OBJECT_TYPE
};

// "NType::cg"; a number without a name prints as "NType(42)".
std::string ToString(NType value);
// The kind's name as scripts and saves write it ("cg"); empty for a value without one.
std::string_view NTypeName(NType value);

}  // namespace tdl
