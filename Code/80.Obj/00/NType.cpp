#include "80.Obj/00/NType.h"

#include <cstddef>
#include <cstdint>
#include <iterator>

namespace tdl {

namespace {

constexpr EnumName kNTypeNames[] = {
#define TDL_OBJECT_TYPE(name, number, loader, creatingCommand) {static_cast<std::int64_t>(NType::name), #name},
#include "80.Obj/00/ObjectTypes.def"
#undef TDL_OBJECT_TYPE
};

// Saves store the numbers: two rows sharing one would load one kind's objects as the other.
constexpr bool NumbersAreDistinct() {
    for (std::size_t i = 0; i < std::size(kNTypeNames); ++i) {
        for (std::size_t j = i + 1; j < std::size(kNTypeNames); ++j) {
            if (kNTypeNames[i].value == kNTypeNames[j].value) return false;
        }
    }
    return true;
}
static_assert(NumbersAreDistinct(), "two rows of ObjectTypes.def share a number");

}  // namespace

std::string ToString(NType value) { return EnumText("NType", kNTypeNames, static_cast<std::int64_t>(value)); }

std::string_view NTypeName(NType value) { return FindEnumName(kNTypeNames, static_cast<std::int64_t>(value)); }

}  // namespace tdl
