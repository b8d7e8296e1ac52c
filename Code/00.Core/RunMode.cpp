/*
 * Turns a run mode into text through a table that pairs each number with its name.
 */
#include "00.Core/RunMode.h"

namespace tdl {

namespace {

constexpr EnumName kNames[] = {
    {0, "before_init"}, {1, "application"}, {2, "editor"}, {3, "no_managers"}, {4, "text_collection"},
};

}  // namespace

std::string ToString(RunMode mode) { return EnumText("RunMode", kNames, static_cast<std::int32_t>(mode)); }

}  // namespace tdl
