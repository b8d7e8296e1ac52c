#include "80.Obj/00/NType.h"

#include <cstdint>

namespace tdl {

namespace {

constexpr EnumName kNTypeNames[] = {
#define TDL_OBJECT_TYPE(name, loader, creatingCommand) {static_cast<std::int64_t>(NType::name), #name},
#include "80.Obj/00/ObjectTypes.def"
#undef TDL_OBJECT_TYPE
};

}  // namespace

std::string ToString(NType value) { return EnumText("NType", kNTypeNames, static_cast<std::int64_t>(value)); }

std::string_view NTypeName(NType value) { return FindEnumName(kNTypeNames, static_cast<std::int64_t>(value)); }

}  // namespace tdl
