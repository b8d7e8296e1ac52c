/*
 * Prints engine states by name through a table; a new enumerator needs its own row, or it prints
 * as a number.
 */
#include "00.Core/CoreVars.h"

#include <cstdint>

namespace tdl {

namespace {

constexpr EnumName kEngineStateNames[] = {
    {0, "normal"},
    {1, "breakpoint"},
    {2, "save_screenshot"},
    {3, "loading_save"},
};

}  // namespace

std::string ToString(EngineState value) {
    return EnumText("EngineState", kEngineStateNames, static_cast<std::int64_t>(value));
}

}  // namespace tdl
